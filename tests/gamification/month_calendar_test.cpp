#include "gamification/month_calendar.h"

#include <gtest/gtest.h>

#include <limits>

#include "gamification/check_in_store.h"
#include "gamification_fixture.h"

namespace dw {
namespace {

using testing::at;
using MonthCalendar = testing::GamificationTest;

TEST(MonthDateBounds, PadsAndRollsOverTheYear) {
  struct Case {
    int32_t year;
    uint32_t month;
    const char* start;
    const char* end;
  };
  const Case cases[] = {
      {2025, 3, "2025-03-01", "2025-04-01"},
      {2025, 12, "2025-12-01", "2026-01-01"},
      {999, 3, "0999-03-01", "0999-04-01"},
      {2025, 0, "2025-00-01", "2025-01-01"},
      {2025, 13, "2025-13-01", "2025-14-01"},
      {-5, 1, "-005-01-01", "-005-02-01"},
      {std::numeric_limits<int32_t>::max(), 12, "2147483647-12-01", "2147483648-01-01"},
      {2025, std::numeric_limits<uint32_t>::max(), "2025-4294967295-01", "2025-4294967296-01"},
  };
  for (const Case& c : cases) {
    const auto [start, end] = month_date_bounds(c.year, c.month);
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(end, c.end);
  }
}

TEST_F(MonthCalendar, AnswersTheMonthsCheckInsAndShieldDaysInOrder) {
  for (const char* date : {"2025-12-31", "2025-11-30", "2026-01-01", "2025-12-01", "2025-12-15"}) {
    CheckIn c;
    c.date = date;
    c.is_valid = true;
    c.created_at = at("2025-12-01T00:00:00Z");
    ASSERT_TRUE(save_check_in_row(*db, c).ok());
    exec("INSERT INTO shield_usage (date, used_at) VALUES (?1, '2026-01-02T00:00:00+00:00')", date);
  }
  auto check_ins = month_check_ins(*db, clock, 2025, 12);
  ASSERT_TRUE(check_ins.ok()) << check_ins.error();
  std::vector<std::string> dates;
  for (const CheckIn& c : *check_ins) dates.push_back(c.date);
  EXPECT_EQ(dates, (std::vector<std::string>{"2025-12-01", "2025-12-15", "2025-12-31"}));

  auto used = month_shield_usage(*db, 2025, 12);
  ASSERT_TRUE(used.ok()) << used.error();
  EXPECT_EQ(*used, (std::vector<std::string>{"2025-12-01", "2025-12-15", "2025-12-31"}));

  for (uint32_t month : {0u, 13u}) {
    EXPECT_TRUE(month_check_ins(*db, clock, 2025, month)->empty()) << month;
    EXPECT_TRUE(month_shield_usage(*db, 2025, month)->empty()) << month;
  }
}

}  // namespace
}  // namespace dw
