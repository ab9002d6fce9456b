#include "gamification/streaks.h"

#include <gtest/gtest.h>

#include "gamification/protection_shields.h"
#include "gamification_fixture.h"

namespace dw {
namespace {

using Streaks = testing::GamificationTest;

// The clock's today is 2025-03-10.
Result<int32_t> advance(Database& db, const char* day) {
  auto conn = db.lock();
  return advance_streak_on_check_in(conn, day);
}

TEST_F(Streaks, CheckInStartsExtendsOrRestartsTheStreak) {
  struct Case {
    const char* name;
    bool has_streak;
    std::optional<std::string> end_date;  // of the current streak of length 5
    int32_t new_length;
    const char* old_end_after = nullptr;  // the closed streak's end date, when one was closed
  };
  const Case cases[] = {
      {"no streak", false, std::nullopt, 1},
      {"ended yesterday", true, "2025-03-09", 6},
      {"ended today", true, "2025-03-10", 6},
      {"gap", true, "2025-03-07", 1, "2025-03-07"},
      {"unpadded date", true, "2025-3-9", 1, "2025-3-9"},
      {"no end date", true, std::nullopt, 1, "2025-03-10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exec("DELETE FROM streaks");
    if (c.has_streak) set_streak(5, c.end_date);
    auto length = advance(*db, "2025-03-10");
    ASSERT_TRUE(length.ok()) << length.error();
    EXPECT_EQ(*length, c.new_length);
    auto current = load_current_streak(*db);
    ASSERT_TRUE(current.ok() && current->has_value());
    EXPECT_EQ((*current)->length, c.new_length);
    EXPECT_EQ((*current)->end_date, "2025-03-10");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM streaks WHERE is_current = 1"), 1);
    if (c.old_end_after) {
      EXPECT_EQ(text("SELECT end_date FROM streaks WHERE streak_id = 's1'"), c.old_end_after);
      EXPECT_EQ((*current)->start_date, "2025-03-10");
    }
  }
}

TEST_F(Streaks, ExtensionRewritesAnUnreadableRewardList) {
  set_streak(2, "2025-03-09");
  exec("UPDATE streaks SET rewards_claimed = 'not a list'");
  ASSERT_TRUE(advance(*db, "2025-03-10").ok());
  EXPECT_EQ(text("SELECT rewards_claimed FROM streaks"), "[]");
}

TEST_F(Streaks, BreakCheckLeavesARecentStreakAlone) {
  struct Case {
    const char* name;
    bool has_streak;
    std::optional<std::string> end_date;
  };
  const Case cases[] = {{"no streak", false, std::nullopt},
                        {"no end date", true, std::nullopt},
                        {"ended today", true, "2025-03-10"},
                        {"ended yesterday", true, "2025-03-09"}};
  set_shields(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exec("DELETE FROM streaks");
    if (c.has_streak) set_streak(5, c.end_date);
    auto state = check_streak_break(*db, clock);
    ASSERT_TRUE(state.ok()) << state.error();
    EXPECT_EQ(*state, StreakState::Active);
  }
  EXPECT_EQ(shields(), 1);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM shield_usage"), 0);
}

TEST_F(Streaks, OneShieldBridgesAGapOfAnyLength) {
  for (const char* end : {"2025-03-07", "2025-02-28", "2025-3-9"}) {
    SCOPED_TRACE(end);
    exec("DELETE FROM streaks");
    exec("DELETE FROM shield_usage");
    set_streak(5, end);
    set_shields(1);
    auto state = check_streak_break(*db, clock);
    ASSERT_TRUE(state.ok()) << state.error();
    EXPECT_EQ(*state, StreakState::Protected);
    EXPECT_EQ(shields(), 0);
    EXPECT_EQ(text("SELECT group_concat(date) FROM shield_usage"), "2025-03-09");
    EXPECT_EQ(scalar("SELECT length FROM streaks WHERE is_current = 1"), 6);
    EXPECT_EQ(text("SELECT end_date FROM streaks WHERE is_current = 1"), "2025-03-09");
  }
  // The bridged streak now ends yesterday, so today's check-in continues it.
  EXPECT_EQ(advance(*db, "2025-03-10").value_or(-1), 7);
}

TEST_F(Streaks, GapWithoutAShieldBreaksTheStreakWhereItStopped) {
  set_streak(5, "2025-03-07");
  auto state = check_streak_break(*db, clock);
  ASSERT_TRUE(state.ok()) << state.error();
  EXPECT_EQ(*state, StreakState::Broken);
  EXPECT_EQ(scalar("SELECT is_current FROM streaks"), 0);
  EXPECT_EQ(text("SELECT end_date FROM streaks"), "2025-03-07");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM shield_usage"), 0);
  EXPECT_EQ(advance(*db, "2025-03-10").value_or(-1), 1);

  // Without a shield row at all the check also breaks, rather than claiming a bridge.
  exec("DELETE FROM streaks");
  exec("DELETE FROM protection_shields");
  set_streak(5, "2025-03-07");
  EXPECT_EQ(check_streak_break(*db, clock).value_or(StreakState::Active), StreakState::Broken);
}

TEST_F(Streaks, ShieldsAreEarnedUpToTheHoldLimit) {
  struct Step {
    bool earned;
    int64_t held;
  };
  for (const Step& s : {Step{true, 1}, Step{true, 2}, Step{false, 2}, Step{false, 2}}) {
    auto earned = award_protection_shield(*db, clock);
    ASSERT_TRUE(earned.ok()) << earned.error();
    EXPECT_EQ(*earned, s.earned);
    EXPECT_EQ(shields(), s.held);
  }
  exec("UPDATE protection_shields SET max_hold = 3");
  EXPECT_TRUE(award_protection_shield(*db, clock).value_or(false));

  exec("DELETE FROM protection_shields");
  const ProtectionShieldStatus missing = load_protection_shields(*db);
  EXPECT_EQ(missing, (ProtectionShieldStatus{0, 2, {}, std::nullopt}));
  EXPECT_EQ(to_json(missing).dump(), R"({"total":0,"maxHold":2,"usedDates":[]})");
  // A row removed by clearing the data comes back with the earned shield, not losing it.
  EXPECT_TRUE(award_protection_shield(*db, clock).value_or(false));
  EXPECT_EQ(shields(), 1);
  EXPECT_EQ(scalar("SELECT max_hold FROM protection_shields WHERE id = 'main'"), 2);
}

TEST_F(Streaks, SpendingWithoutAShieldWritesNothing) {
  auto used = consume_protection_shield(*db, clock, "2025-03-09");
  ASSERT_TRUE(used.ok()) << used.error();
  EXPECT_FALSE(*used);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM shield_usage"), 0);
  EXPECT_EQ(shields(), 0);
}

}  // namespace
}  // namespace dw
