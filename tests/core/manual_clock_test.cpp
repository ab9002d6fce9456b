#include "core/manual_clock.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "support/test_time.h"

namespace dw {
namespace {

using std::chrono::hours;
using std::chrono::nanoseconds;
using testing::at;

constexpr int64_t kDay = 86400;

// The last and first whole seconds whose nanoseconds still fit in 64 bits.
const DateTime kLast = at("2262-04-11T23:47:16Z");
const DateTime kFirst = at("1677-09-21T00:12:44Z");

TEST(ManualClockTest, RepresentableRangeIsThatOfSixtyFourBitNanoseconds) {
  EXPECT_TRUE(ManualClock::representable(kLast));
  EXPECT_TRUE(ManualClock::representable(kFirst));
  EXPECT_FALSE(ManualClock::representable(kLast.plus_seconds(1)));
  EXPECT_FALSE(ManualClock::representable(kFirst.plus_seconds(-1)));
  EXPECT_FALSE(ManualClock::representable(at("0000-01-01T00:00:00Z")));
  EXPECT_FALSE(ManualClock::representable(at("9999-12-31T23:59:59Z")));
}

TEST(ManualClockTest, MovesOutOfRangeAreRefusedAndChangeNothing) {
  struct Case {
    const char* name;
    DateTime start;
    std::function<bool(ManualClock&)> move;
  };
  const Case cases[] = {
      {"set before 1677", at("2025-03-01T09:00:00Z"),
       [](ManualClock& c) { return c.set(at("1600-01-01T00:00:00Z")); }},
      {"set after 2262", at("2025-03-01T09:00:00Z"),
       [](ManualClock& c) { return c.set(at("9999-01-01T00:00:00Z")); }},
      {"set_wall before 1677", at("2025-03-01T09:00:00Z"),
       [](ManualClock& c) { return c.set_wall(at("0000-01-01T00:00:00Z")); }},
      {"advance past 2262", kLast.plus_seconds(-10),
       [](ManualClock& c) { return c.advance(hours(1)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ManualClock clock(c.start);
    const DateTime wall = clock.now();
    const Clock::MonoTime mono = clock.monotonic();
    EXPECT_FALSE(c.move(clock));
    EXPECT_EQ(clock.now(), wall);
    EXPECT_EQ(clock.monotonic(), mono);
  }
}

TEST(ManualClockTest, MovesToTheEdgesOfTheRangeWork) {
  ManualClock clock(kLast.plus_seconds(-10));
  EXPECT_TRUE(clock.advance(std::chrono::seconds(10)));
  EXPECT_EQ(clock.now(), kLast);
  EXPECT_TRUE(clock.set(kFirst));
  EXPECT_EQ(clock.now(), kFirst);
  EXPECT_TRUE(clock.advance(nanoseconds(1)));
}

TEST(ManualClockTest, EveryInstantInRangeCanBePinnedHoweverManyJumpsCameBefore) {
  // Across the whole range at once: the monotonic time moves as far as it can.
  ManualClock wide(kFirst.plus_seconds(kDay));
  EXPECT_TRUE(wide.set(kLast.plus_seconds(-kDay)));
  EXPECT_EQ(wide.now(), kLast.plus_seconds(-kDay));
  EXPECT_TRUE(wide.advance(hours(1)));

  ManualClock clock(at("2025-03-01T09:00:00Z"));
  bool woke = false;
  std::jthread sleeper([&clock, &woke](std::stop_token stop) {
    woke = clock.sleep_for(std::chrono::seconds(2), stop);
  });
  while (clock.sleeper_count() == 0) std::this_thread::yield();
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(clock.set(at("2100-01-01T00:00:00Z"))) << i;
    ASSERT_TRUE(clock.set(at("1971-01-01T00:00:00Z"))) << i;
  }
  sleeper.join();
  EXPECT_TRUE(woke);  // the first jump forward woke it
  // Back and forth over time already passed: the monotonic time does not move again.
  const Clock::MonoTime mono = clock.monotonic();
  EXPECT_TRUE(clock.set(at("2100-01-01T00:00:00Z")));
  EXPECT_EQ(clock.monotonic(), mono);
  EXPECT_TRUE(clock.set(at("2100-01-01T00:00:10Z")));
  EXPECT_EQ(clock.monotonic() - mono, std::chrono::seconds(10));
  EXPECT_TRUE(clock.set(kLast));
  EXPECT_TRUE(clock.set(kFirst));
  EXPECT_TRUE(clock.advance(std::chrono::seconds(2)));
}

}  // namespace
}  // namespace dw
