#include "gamification/check_in_stats.h"

#include <fmt/format.h>

#include <string>

#include "gamification/check_in_rules.h"
#include "gamification/check_in_store.h"
#include "gamification/protection_shields.h"
#include "gamification/streaks.h"
#include "storage/statement.h"

namespace dw {

namespace {

constexpr int64_t kRecentCheckIns = 7;

int32_t count_or_zero(Database::Conn& conn, std::string_view sql) {
  auto value = query_one(conn, sql, [](const Row& row) { return row.i32(0); });
  return value.value_or(0);
}

}  // namespace

Result<CheckInStats> compute_check_in_stats(Database& db, const Clock& clock) {
  const std::string today_text = format_day(today(clock));
  const DateTime now = clock.now();
  auto conn = db.lock();

  DW_TRY(std::optional<Streak> current, load_current_streak(conn));
  CheckInStats stats;
  stats.current_streak = current ? current->length : 0;
  stats.longest_streak = count_or_zero(conn, "SELECT COALESCE(MAX(length), 0) FROM streaks");
  stats.total_check_ins = count_or_zero(conn, "SELECT COUNT(*) FROM check_ins WHERE is_valid = 1");
  DW_TRY(std::optional<CheckIn> today_record, load_check_in(conn, clock, today_text));
  stats.today_checked_in = today_record && today_record->is_valid;
  DW_TRY(stats.recent_check_ins,
         query_skip(
             conn,
             fmt::format("SELECT {} FROM check_ins ORDER BY date DESC LIMIT ?1", kCheckInColumns),
             [&now](const Row& row) { return map_check_in_row(row, now); }, kRecentCheckIns));
  stats.protection_shields = load_protection_shields(conn).total;
  if (auto next = next_streak_milestone(stats.current_streak)) {
    stats.next_milestone =
        StreakMilestone{next->days, next->reward, next->days - stats.current_streak};
  }
  return stats;
}

}  // namespace dw
