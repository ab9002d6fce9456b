// Check-ins and streaks saved by the page, and the streak check the page runs at start, through
// the command driver.

#include "invoke_fixture.h"
#include "support/test_time.h"

namespace {

using dw::testing::DriverRun;
using dw::testing::InvokeTest;
using dw::testing::ScopedZone;

std::string cmd(const std::string& name, const std::string& args = "{}") {
  return R"({"cmd":")" + name + R"(","args":)" + args + "}";
}

std::string check_in(const std::string& date) {
  return cmd("save_check_in", R"({"checkIn":{"date":")" + date +
                                  R"(","activeSec":1,"focusSec":1,"efficiency":1,"isValid":true,)"
                                  R"("isMakeup":false,"createdAt":"2026-02-03T08:00:00Z"}})");
}

TEST_F(InvokeTest, SavedCheckInAndStreakDatesAreStoredAsEveryReaderWritesThem) {
  ScopedZone zone("UTC");
  struct Case {
    const char* typed;
    const char* stored;
  };
  const Case cases[] = {
      {"2026-2-3", "2026-02-03"},
      {" 2026-02-04", "2026-02-04"},
      {"2026-02-05", "2026-02-05"},
  };
  std::vector<std::string> lines = {R"({"clock":"2026-03-01T12:00:00Z"})"};
  for (const Case& c : cases) {
    lines.push_back(check_in(c.typed));
    lines.push_back(cmd("get_check_in", std::string(R"({"date":")") + c.stored + R"("})"));
  }
  lines.push_back(cmd("get_month_check_ins", R"({"year":2026,"month":2})"));
  lines.push_back(cmd("get_month_check_ins", R"({"year":2026,"month":12})"));
  DriverRun r = run(lines);
  ASSERT_EQ(r.exit_code, 0) << r.errors;
  ASSERT_EQ(r.replies.size(), lines.size());
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].typed);
    EXPECT_EQ(r.replies[1 + 2 * i], R"({"ok":null})");
    const std::string found = r.replies[2 + 2 * i];
    EXPECT_EQ(found.rfind(std::string(R"({"ok":{"date":")") + cases[i].stored + "\"", 0), 0u)
        << found;
  }
  const std::string february = r.replies[r.replies.size() - 2];
  EXPECT_NE(february.find(R"([{"date":"2026-02-03")"), std::string::npos) << february;
  EXPECT_NE(february.find(R"(},{"date":"2026-02-04")"), std::string::npos) << february;
  EXPECT_NE(february.find(R"(},{"date":"2026-02-05")"), std::string::npos) << february;
  EXPECT_EQ(r.replies.back(), R"({"ok":[]})");

  // A streak whose last day is typed without its zeros still ends yesterday the next day.
  r = run({
      R"({"clock":"2026-03-01T12:00:00Z"})",
      cmd("save_streak", R"({"streak":["s"," 2026-2-1","2026-2-28",28,true,[]]})"),
      cmd("get_current_streak"),
      cmd("check_streak_break"),
  });
  ASSERT_EQ(r.exit_code, 0) << r.errors;
  EXPECT_EQ(r.replies[1], R"({"ok":null})");
  EXPECT_EQ(r.replies[2], R"({"ok":{"streakId":"s","startDate":"2026-02-01",)"
                          R"("endDate":"2026-02-28","length":28,"isCurrent":true,)"
                          R"("rewardsClaimed":[]}})");
  EXPECT_EQ(r.replies[3], R"({"ok":"active"})");
}

// The clock set back a day after a check-in: no day was missed, so nothing is spent or ended.
TEST_F(InvokeTest, AStreakWhoseLastDayIsAfterTodayIsActive) {
  ScopedZone zone("UTC");
  const std::string streak = R"({"streak":["s","2026-03-08","2026-03-10",3,true,[]]})";
  const std::string shields =
      R"({"data":{"protectionShields":[{"id":"main","total":1,"maxHold":2,"updatedAt":"u"}]}})";
  for (const bool shield : {false, true}) {
    SCOPED_TRACE(shield ? "one shield" : "no shield");
    std::vector<std::string> lines = {R"({"clock":"2026-03-09T22:00:00Z"})",
                                      cmd("save_streak", streak)};
    if (shield) lines.push_back(cmd("import_restore_data", shields));
    lines.push_back(cmd("check_streak_break"));
    lines.push_back(cmd("get_current_streak"));
    lines.push_back(cmd("get_protection_shields"));
    DriverRun r = run(lines);
    ASSERT_EQ(r.exit_code, 0) << r.errors;
    ASSERT_EQ(r.replies.size(), lines.size());
    const size_t check = lines.size() - 3;
    EXPECT_EQ(r.replies[check], R"({"ok":"active"})");
    EXPECT_EQ(r.replies[check + 1], R"({"ok":{"streakId":"s","startDate":"2026-03-08",)"
                                    R"("endDate":"2026-03-10","length":3,"isCurrent":true,)"
                                    R"("rewardsClaimed":[]}})");
    EXPECT_EQ(
        r.replies[check + 2].rfind(shield ? R"({"ok":{"total":1,)" : R"({"ok":{"total":0,)", 0), 0u)
        << r.replies[check + 2];
    EXPECT_EQ(count("SELECT COUNT(*) FROM shield_usage"), 0);
  }
}

}  // namespace
