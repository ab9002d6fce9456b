#include "gamification/check_in_rules.h"

#include <gtest/gtest.h>

namespace dw {
namespace {

TEST(CheckInTierRule, FollowsFocusTimeAndEfficiency) {
  struct Case {
    int64_t focus;
    int64_t active;
    CheckInTier tier;
  };
  const Case cases[] = {
      {300, 300, CheckInTier::Basic},      {1799, 1799, CheckInTier::Basic},
      {1800, 1800, CheckInTier::Standard}, {3599, 3599, CheckInTier::Standard},
      {3600, 3600, CheckInTier::Quality},  {7200, 10400, CheckInTier::Quality},
      {7700, 11000, CheckInTier::Perfect}, {7200, 7200, CheckInTier::Perfect},
      {7199, 7199, CheckInTier::Quality},  {20000, 40000, CheckInTier::Quality},
  };
  for (const Case& c : cases) {
    const double e = static_cast<double>(c.focus) / static_cast<double>(c.active);
    EXPECT_EQ(tier_for(c.focus, e), c.tier) << c.focus << "/" << c.active;
  }
}

TEST(CheckInPoints, BasePointsTimesStreakMultiplierTruncated) {
  // Streak days chosen to hit each multiplier band and its edges.
  struct Band {
    int32_t day;
    double multiplier;
  };
  const Band bands[] = {{1, 1.0},  {6, 1.0},  {7, 1.5},  {8, 1.2},  {14, 1.2},
                        {15, 1.3}, {29, 1.3}, {30, 1.5}, {365, 1.5}};
  for (const Band& b : bands) EXPECT_EQ(streak_multiplier(b.day), b.multiplier) << b.day;

  struct Case {
    CheckInTier tier;
    int32_t x10, x12, x13, x15;
  };
  const Case cases[] = {{CheckInTier::Basic, 5, 6, 6, 7},
                        {CheckInTier::Standard, 15, 18, 19, 22},
                        {CheckInTier::Quality, 30, 36, 39, 45},
                        {CheckInTier::Perfect, 50, 60, 65, 75}};
  for (const Case& c : cases) {
    EXPECT_EQ(check_in_points(c.tier, 1.0), c.x10);
    EXPECT_EQ(check_in_points(c.tier, 1.2), c.x12);
    EXPECT_EQ(check_in_points(c.tier, 1.3), c.x13);
    EXPECT_EQ(check_in_points(c.tier, 1.5), c.x15);
  }
}

TEST(StreakMilestones, RewardExactlyTheirDaysAndPointToTheNext) {
  for (int32_t day = 0; day <= 120; ++day) {
    std::optional<int32_t> expected;
    if (day == 7) expected = 50;
    if (day == 14) expected = 100;
    if (day == 30) expected = 200;
    if (day == 60) expected = 500;
    if (day == 100) expected = 1000;
    EXPECT_EQ(milestone_reward(day), expected) << day;
    EXPECT_EQ(earns_shield(day), day > 0 && day % 7 == 0) << day;
  }
  struct Next {
    int32_t length;
    int32_t days;
  };
  for (const Next& n : {Next{0, 7}, Next{6, 7}, Next{7, 14}, Next{29, 30}, Next{99, 100}}) {
    ASSERT_TRUE(next_streak_milestone(n.length)) << n.length;
    EXPECT_EQ(next_streak_milestone(n.length)->days, n.days) << n.length;
  }
  EXPECT_FALSE(next_streak_milestone(100));
  EXPECT_FALSE(next_streak_milestone(250));
}

}  // namespace
}  // namespace dw
