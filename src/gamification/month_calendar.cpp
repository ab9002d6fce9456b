#include "gamification/month_calendar.h"

#include <fmt/format.h>

#include "gamification/check_in_store.h"
#include "storage/statement.h"

namespace dw {

namespace {

// 64-bit, so the year after the largest year and the month after the largest month exist.
std::string first_of_month(int64_t year, uint64_t month) {
  return fmt::format("{:04}-{:02}-01", year, month);
}

}  // namespace

std::pair<std::string, std::string> month_date_bounds(int32_t year, uint32_t month) {
  std::string start = first_of_month(year, month);
  std::string end = month == 12 ? first_of_month(int64_t{year} + 1, 1)
                                : first_of_month(year, uint64_t{month} + 1);
  return {std::move(start), std::move(end)};
}

Result<std::vector<std::string>> month_shield_usage(Database& db, int32_t year, uint32_t month) {
  auto conn = db.lock();
  const auto [start, end] = month_date_bounds(year, month);
  return query_skip(conn,
                    "SELECT date FROM shield_usage WHERE date >= ?1 AND date < ?2 ORDER BY date",
                    read_text, start, end);
}

Result<std::vector<CheckIn>> month_check_ins(Database& db, const Clock& clock, int32_t year,
                                             uint32_t month) {
  const DateTime now = clock.now();
  auto conn = db.lock();
  const auto [start, end] = month_date_bounds(year, month);
  return query_skip(
      conn,
      fmt::format("SELECT {} FROM check_ins WHERE date >= ?1 AND date < ?2 ORDER BY date ASC",
                  kCheckInColumns),
      [&now](const Row& row) { return map_check_in_row(row, now); }, start, end);
}

}  // namespace dw
