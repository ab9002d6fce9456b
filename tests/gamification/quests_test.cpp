// Daily quests: the date's draw, creation, progress, and the bonus.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "gamification/daily_quests.h"
#include "gamification_fixture.h"

namespace dw {
namespace {

std::vector<std::string> types_of(const std::array<QuestTemplate, 3>& picked) {
  std::vector<std::string> out;
  for (const QuestTemplate& quest : picked) out.emplace_back(quest.quest_type);
  return out;
}

TEST(QuestDraw, EachDateDrawsItsOwnThreeQuests) {
  struct Case {
    const char* date;
    std::vector<std::string> quests;
  };
  const Case cases[] = {
      {"2025-01-01", {"goal_complete", "cat_variety", "focus_30m"}},
      {"2025-01-02", {"active_1h", "goal_complete", "efficiency_80"}},
      {"2024-02-29", {"app_variety", "cat_variety", "early_start"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(types_of(pick_daily_quests(c.date)), c.quests) << c.date;
    EXPECT_EQ(types_of(pick_daily_quests(c.date)), c.quests) << c.date << ", drawn again";
  }
  const auto picked = pick_daily_quests("2025-01-01");
  EXPECT_EQ(picked[0].target, 1);
  EXPECT_EQ(picked[0].reward, 10);
  EXPECT_EQ(picked[2].target, 1800);
}

class Quests : public testing::GamificationTest {
 protected:
  Day day() const { return today(clock); }
  // Today's quests of the given types, as if drawn earlier.
  void give_quests(std::initializer_list<const char*> types) {
    for (const char* type : types) {
      for (const QuestTemplate& quest : kQuestTemplates) {
        if (quest.quest_type != type) continue;
        exec(
            "INSERT INTO daily_quests (date, quest_type, target_value, reward_points) "
            "VALUES (?1, ?2, ?3, ?4)",
            format_day(day()), type, quest.target, quest.reward);
      }
    }
  }
  QuestFigures figures() {
    auto conn = db->lock();
    return measure_quest_day(conn, day());
  }
  std::vector<DailyQuest> refreshed() {
    EXPECT_TRUE(generate_daily_quests(*db, day()).ok());
    auto done = refresh_quest_progress(*db, clock, day());
    EXPECT_TRUE(done.ok()) << done.error();
    return load_day_quests(*db, day()).value();
  }
  // The quest of that type among today's, after a refresh.
  DailyQuest quest(const char* type) {
    for (const DailyQuest& q : refreshed()) {
      if (q.quest_type == type) return q;
    }
    ADD_FAILURE() << "no quest " << type;
    return {};
  }
  void complete_all_quests() { exec("UPDATE daily_quests SET completed = 1"); }
  int64_t bonus_logs() {
    return scalar(
        "SELECT COUNT(*) FROM point_logs WHERE source = 'check_in' AND points = 20 "
        "AND description = 'Daily Quest Bonus'");
  }
};

TEST_F(Quests, TheFirstRequestOfADateCreatesItsThreeQuestsInDrawOrder) {
  ASSERT_TRUE(generate_daily_quests(*db, day()).ok());
  ASSERT_TRUE(generate_daily_quests(*db, day()).ok());
  const auto quests = load_day_quests(*db, day()).value();
  ASSERT_EQ(quests.size(), 3u);
  const auto drawn = pick_daily_quests("2025-03-10");
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(quests[i].quest_type, drawn[i].quest_type);
    EXPECT_EQ(quests[i].target_value, drawn[i].target);
    EXPECT_EQ(quests[i].reward_points, drawn[i].reward);
    EXPECT_EQ(quests[i].current_value, 0);
    EXPECT_FALSE(quests[i].completed);
  }
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM daily_quests"), 3);
}

TEST_F(Quests, AFailedInsertLeavesTheDateWithoutQuestsAndAShortDateIsFilledUp) {
  const auto drawn = pick_daily_quests("2025-03-10");
  exec(std::string("CREATE TRIGGER refuse BEFORE INSERT ON daily_quests WHEN NEW.quest_type = '") +
       std::string(drawn[1].quest_type) + "' BEGIN SELECT RAISE(ABORT, 'disk says no'); END");
  auto made = generate_daily_quests(*db, day());
  ASSERT_FALSE(made.ok());
  EXPECT_EQ(made.error(), "disk says no");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM daily_quests"), 0);

  exec("DROP TRIGGER refuse");
  give_quests({"early_start"});  // a date an earlier version left with one quest
  ASSERT_TRUE(generate_daily_quests(*db, day()).ok());
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM daily_quests"), 3);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM daily_quests WHERE quest_type = 'early_start'"), 1);
}

TEST_F(Quests, FiguresCountTheDaysActivityOncePerEvent) {
  add_today(600, 300);
  exec("INSERT INTO apps (app_id, process_name, display_name) VALUES ('app_idle', 'x', 'X')");
  add_event("app_idle", local_day_start(day()).plus_seconds(5000), 900, /*idle=*/true);
  // A second rule of the same category: the focus time still counts once.
  exec(
      "INSERT INTO rules (rule_id, match_type, pattern, category_id, productivity_score) "
      "VALUES ('r_dev2', 'process', 'dev', 'cat_dev', 0.9)");
  const QuestFigures f = figures();
  EXPECT_EQ(f.focus_sec, 600);
  EXPECT_EQ(f.active_sec, 900);
  EXPECT_EQ(f.app_count, 2);            // the idle application does not count
  EXPECT_EQ(f.efficiency_percent, 66);  // 66.7 cut toward zero
  EXPECT_EQ(f.category_count, 2);       // cat_dev and the unclassified cat_other
  EXPECT_EQ(f.goals_completed, 0);
  EXPECT_TRUE(f.early_start);  // the day's events start just after midnight

  const std::pair<const char*, int64_t> values[] = {
      {"focus_30m", 600}, {"active_1h", 900},   {"app_variety", 2}, {"efficiency_80", 66},
      {"cat_variety", 2}, {"goal_complete", 0}, {"early_start", 1}, {"unknown", 0}};
  for (const auto& [type, value] : values) EXPECT_EQ(quest_value(f, type), value) << type;
}

TEST_F(Quests, EfficiencyIsCutToAWholePercent) {
  give_quests({"efficiency_80"});
  add_today(799, 201);
  DailyQuest q = quest("efficiency_80");
  EXPECT_EQ(q.current_value, 79);  // 79.9 %
  EXPECT_FALSE(q.completed);
  exec("DELETE FROM activity_events");
  add_today(800, 200);
  q = quest("efficiency_80");
  EXPECT_EQ(q.current_value, 80);
  EXPECT_TRUE(q.completed);
}

TEST_F(Quests, AnEarlyStartIsNonIdleActivityStartingBeforeNineLocalTime) {
  use_zone("Europe/Berlin");  // 09:00 local is 08:00 UTC on 2025-03-10
  struct Case {
    const char* start;
    bool idle;
    bool early;
  };
  const Case cases[] = {
      {"2025-03-10T07:59:59Z", false, true},
      {"2025-03-10T08:00:00Z", false, false},
      {"2025-03-10T07:00:00Z", true, false},
      {"2025-03-09T22:59:59Z", false, false},  // 23:59:59 of the day before
      {"2025-03-09T23:00:00Z", false, true},   // local midnight
  };
  for (const Case& c : cases) {
    exec("DELETE FROM activity_events");
    add_event("app_other", testing::at(c.start), 60, c.idle);
    EXPECT_EQ(figures().early_start, c.early) << c.start << (c.idle ? " idle" : "");
  }
}

TEST_F(Quests, GoalCompleteCountsCompletedRowsOfEnabledGoalsOnly) {
  give_quests({"goal_complete"});
  exec(
      "INSERT INTO goals (goal_id, goal_type, name, target_value, is_limit, enabled, created_at, "
      "updated_at) VALUES ('limit', 'daily_active', 'limit', 3600, 1, 0, 'x', 'x'), "
      "('focus', 'daily_focus', 'focus', 60, 0, 1, 'x', 'x')");
  EXPECT_EQ(quest("goal_complete").current_value, 0);  // nothing computed yet
  exec(
      "INSERT INTO goal_progress (id, goal_id, date, current_value, target_value, completed) "
      "VALUES ('limit_2025-03-10', 'limit', '2025-03-10', 0, 3600, 1), "
      "('focus_2025-03-09', 'focus', '2025-03-09', 60, 60, 1)");
  EXPECT_EQ(quest("goal_complete").current_value, 0);  // disabled goal; another date
  exec(
      "INSERT INTO goal_progress (id, goal_id, date, current_value, target_value, completed) "
      "VALUES ('focus_2025-03-10', 'focus', '2025-03-10', 60, 60, 1)");
  const DailyQuest q = quest("goal_complete");
  EXPECT_EQ(q.current_value, 1);
  EXPECT_TRUE(q.completed);
}

TEST_F(Quests, ACompletedQuestKeepsItsValueAndTimeWhileAnOpenOneFollowsTheDay) {
  give_quests({"active_1h", "efficiency_80", "cat_variety"});
  clock.set(testing::at("2025-03-10T10:00:00Z"));
  add_today(2000, 1600);
  refreshed();
  EXPECT_EQ(text("SELECT completed_at FROM daily_quests WHERE quest_type = 'active_1h'"),
            "2025-03-10T10:00:00");
  EXPECT_EQ(quest("efficiency_80").current_value, 55);

  clock.set(testing::at("2025-03-10T15:30:00Z"));
  exec("DELETE FROM activity_events WHERE app_id = 'app_dev'");  // the active time falls
  const auto quests = refreshed();
  EXPECT_EQ(quests[0].current_value, 3600);
  EXPECT_TRUE(quests[0].completed);
  EXPECT_EQ(text("SELECT completed_at FROM daily_quests WHERE quest_type = 'active_1h'"),
            "2025-03-10T10:00:00");
  EXPECT_EQ(quests[1].current_value, 0);
  EXPECT_FALSE(quests[1].completed);
  EXPECT_EQ(quests[2].current_value, 2);
  EXPECT_TRUE(quests[2].completed);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM daily_quests WHERE completed_at IS NULL"), 1);
}

TEST_F(Quests, AFailedRefreshLeavesEveryQuestAsItWas) {
  give_quests({"active_1h", "app_variety", "focus_30m"});
  add_today(3600, 0);
  exec(
      "CREATE TRIGGER refuse BEFORE UPDATE ON daily_quests WHEN NEW.quest_type = 'focus_30m' "
      "BEGIN SELECT RAISE(ABORT, 'disk says no'); END");
  auto done = refresh_quest_progress(*db, clock, day());
  ASSERT_FALSE(done.ok());
  EXPECT_EQ(done.error(), "disk says no");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM daily_quests WHERE completed = 0 AND current_value = 0"),
            3);
}

TEST_F(Quests, TheBonusIsPaidOnceWhenEveryQuestIsCompleted) {
  EXPECT_FALSE(claim_quest_bonus(*db, clock).value());  // no quests
  give_quests({"active_1h", "app_variety", "focus_30m"});
  exec("UPDATE daily_quests SET completed = 1 WHERE quest_type <> 'focus_30m'");
  EXPECT_FALSE(claim_quest_bonus(*db, clock).value());  // one still open
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM point_logs"), 0);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM daily_quests WHERE bonus_claimed = 1"), 0);

  complete_all_quests();
  EXPECT_TRUE(claim_quest_bonus(*db, clock).value());
  EXPECT_FALSE(claim_quest_bonus(*db, clock).value());
  EXPECT_EQ(bonus_logs(), 1);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM point_logs"), 1);
  EXPECT_EQ(level_total(), 20);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM daily_quests WHERE bonus_claimed = 1"), 3);
}

TEST_F(Quests, AFailedPaymentLeavesTheBonusUnclaimed) {
  give_quests({"active_1h", "app_variety", "focus_30m"});
  complete_all_quests();
  exec(
      "INSERT INTO user_level (id, total_points, current_level, points_to_next, updated_at) "
      "VALUES ('main', 9223372036854775800, 30, 0, 'x')");
  auto paid = claim_quest_bonus(*db, clock);
  ASSERT_FALSE(paid.ok());
  EXPECT_EQ(paid.error(), "积分总数超出范围");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM daily_quests WHERE bonus_claimed = 1"), 0);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM point_logs"), 0);

  exec("UPDATE user_level SET total_points = 0");
  EXPECT_TRUE(claim_quest_bonus(*db, clock).value());
  EXPECT_EQ(bonus_logs(), 1);
}

TEST_F(Quests, OnlyTodaysQuestsAreCreatedRefreshedAndClaimed) {
  exec(
      "INSERT INTO daily_quests (date, quest_type, target_value, reward_points, completed) "
      "VALUES ('2025-03-09', 'active_1h', 3600, 10, 1)");
  add_today(4000);
  refreshed();
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM daily_quests WHERE date = '2025-03-10'"), 3);
  EXPECT_FALSE(claim_quest_bonus(*db, clock).value());
  EXPECT_EQ(scalar("SELECT bonus_claimed FROM daily_quests WHERE date = '2025-03-09'"), 0);
}

}  // namespace
}  // namespace dw
