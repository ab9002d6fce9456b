// The pinned clock, the fair lock, the task runtime and the main-thread request.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/fair_mutex.h"
#include "core/manual_clock.h"
#include "core/task_activity.h"
#include "core/task_runtime.h"
#include "platform/fake/fake_platform.h"
#include "platform/main_thread_request.h"

namespace dw {
namespace {

using namespace std::chrono_literals;

class PinnedWorld : public ::testing::Test {
 protected:
  PinnedWorld() {
    activity.set_pump([this] { return desktop.run_main_thread_once(); },
                      [this] { return desktop.main_thread_idle(); });
  }
  ~PinnedWorld() override {
    desktop.close_main_thread();
    tasks.reset();
  }

  TaskActivity activity;
  ManualClock clock{DateTime::from_unix(1740816000), &activity};
  FakePlatform desktop{clock};
  std::optional<TaskRuntime> tasks{std::in_place, &activity};
};

TEST_F(PinnedWorld, AdvanceRunsEachDuePassInOrderAndWaitsForIt) {
  std::mutex m;
  std::vector<std::string> seen;
  auto loop = [&](std::string name, std::chrono::seconds every) {
    return [&, name, every](std::stop_token stop) {
      while (clock.sleep_for(every, stop)) {
        std::lock_guard lock(m);
        seen.push_back(name + "@" + std::to_string(clock.now().seconds - 1740816000));
      }
    };
  };
  ASSERT_TRUE(tasks->spawn_long_lived("two", loop("two", 2s)).ok());
  ASSERT_TRUE(tasks->spawn_long_lived("five", loop("five", 5s)).ok());
  ASSERT_TRUE(activity.wait_idle());
  clock.advance(10s);
  EXPECT_EQ(seen, (std::vector<std::string>{"two@2", "two@4", "five@5", "two@6", "two@8", "five@10",
                                            "two@10"}));
  EXPECT_EQ(clock.now().seconds, 1740816010);
}

TEST_F(PinnedWorld, WorkATaskHandsOnIsDoneBeforeItsSleepMovesTimeOn) {
  std::mutex m;
  std::vector<std::string> seen;
  auto note = [&] {
    std::lock_guard lock(m);
    seen.push_back("@" + std::to_string(clock.now().seconds - 1740816000));
  };
  const std::function<void()> hand_on[] = {
      [&] { (void)desktop.post(note); },
      [&] {
        (void)tasks->spawn("helper", [&] {
          std::this_thread::sleep_for(5ms);
          note();
        });
      },
  };
  for (size_t i = 0; i < std::size(hand_on); ++i) {
    SCOPED_TRACE(i == 0 ? "main-thread work" : "a task");
    seen.clear();
    ASSERT_TRUE(tasks
                    ->spawn_long_lived("three passes",
                                       [&, i](std::stop_token stop) {
                                         for (int n = 0; n < 3 && clock.sleep_for(2s, stop); ++n) {
                                           hand_on[i]();
                                         }
                                       })
                    .ok());
    ASSERT_TRUE(activity.wait_idle());
    clock.advance(6s);
    const int64_t from = static_cast<int64_t>(i) * 6;
    EXPECT_EQ(seen, (std::vector<std::string>{"@" + std::to_string(from + 2),
                                              "@" + std::to_string(from + 4),
                                              "@" + std::to_string(from + 6)}));
  }
}

TEST_F(PinnedWorld, ForwardJumpWakesEachSleeperOnceAndBackwardsMovesOnlyTheWall) {
  std::atomic<int> passes{0};
  ASSERT_TRUE(tasks
                  ->spawn_long_lived("loop",
                                     [&](std::stop_token stop) {
                                       while (clock.sleep_for(2s, stop)) ++passes;
                                     })
                  .ok());
  ASSERT_TRUE(activity.wait_idle());
  const auto mono = clock.monotonic();
  clock.set(DateTime::from_unix(1740816000 + 3600));
  EXPECT_EQ(passes.load(), 1);
  EXPECT_EQ(clock.monotonic() - mono, 3600s);
  clock.set(DateTime::from_unix(1000));
  EXPECT_EQ(clock.now().seconds, 1000);
  EXPECT_EQ(clock.monotonic() - mono, 3600s);
}

TEST_F(PinnedWorld, RestartedSleepsCountTheirWholeDelayAgain) {
  std::atomic<bool> woke{false};
  ASSERT_TRUE(tasks
                  ->spawn_long_lived("once",
                                     [&](std::stop_token stop) {
                                       if (clock.sleep_for(2s, stop)) woke = true;
                                     })
                  .ok());
  ASSERT_TRUE(activity.wait_idle());
  clock.advance(1500ms);
  clock.restart_sleeps();
  clock.advance(1500ms);
  EXPECT_FALSE(woke);
  clock.advance(500ms);
  EXPECT_TRUE(woke);
}

TEST_F(PinnedWorld, StopWakesASleeper) {
  std::atomic<bool> ended{false};
  ASSERT_TRUE(tasks
                  ->spawn_long_lived("sleeper",
                                     [&](std::stop_token stop) {
                                       EXPECT_FALSE(clock.sleep_for(1h, stop));
                                       ended = true;
                                     })
                  .ok());
  ASSERT_TRUE(activity.wait_idle());
  tasks->request_stop();
  ASSERT_TRUE(tasks->wait_all(10s));
  EXPECT_TRUE(ended);
}

TEST_F(PinnedWorld, FairLockServesWaitersInArrivalOrder) {
  FairLock<std::vector<int>> order;
  auto held = order.lock();
  for (int i = 1; i <= 4; ++i) {
    ASSERT_TRUE(tasks->spawn("waiter", [&order, i] { order.lock()->push_back(i); }).ok());
    ASSERT_TRUE(activity.wait_idle());  // queued before the next one starts
  }
  { auto release = std::move(held); }
  ASSERT_TRUE(tasks->wait_all(10s));
  EXPECT_EQ(*order.lock(), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(PinnedWorld, ThreadsWaitingForTasksNeitherCountAsBusyNorHoldUpABlockedTasksNeighbours) {
  // Ended tasks leave their threads waiting for the next; the driver still sees nothing busy.
  std::atomic<int> ran{0};
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(tasks->spawn("short", [&ran] { ++ran; }).ok());
    ASSERT_TRUE(activity.wait_idle(10s));
  }
  EXPECT_EQ(ran.load(), 5);
  // A task leaves the count just before it stops being live: wait for that, not for the count.
  EXPECT_TRUE(tasks->wait_all(10s));
  EXPECT_EQ(tasks->live_tasks(), 0u);

  // A task that blocks (a long import) while the waiting threads take the ones after it.
  FairLock<int> gate;
  std::optional<FairLock<int>::Guard> held(gate.lock());
  std::atomic<bool> blocked_done{false};
  ASSERT_TRUE(tasks
                  ->spawn("blocked",
                          [&] {
                            (void)gate.lock();
                            blocked_done = true;
                          })
                  .ok());
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(tasks->spawn("next", [&ran] { ++ran; }).ok());
  ASSERT_TRUE(activity.wait_idle(10s));
  EXPECT_EQ(ran.load(), 9);
  EXPECT_FALSE(blocked_done);
  held.reset();
  ASSERT_TRUE(tasks->wait_all(10s));
  EXPECT_TRUE(blocked_done);
}

// A task asks the main thread; the test thread plays the main thread.
class MainThreadRequestTest : public PinnedWorld {
 protected:
  MainThreadReply<int> ask(std::chrono::milliseconds timeout) {
    std::optional<MainThreadReply<int>> reply;
    EXPECT_TRUE(tasks
                    ->spawn("asker",
                            [&] {
                              reply = request_on_main_thread<int>(desktop, clock, timeout,
                                                                  [] { return 42; });
                            })
                    .ok());
    EXPECT_TRUE(activity.wait_idle());  // answers what is due meanwhile
    if (!reply) clock.advance(timeout);
    EXPECT_TRUE(tasks->wait_all(10s));
    return *reply;
  }
};

TEST_F(MainThreadRequestTest, Answered) {
  auto reply = ask(500ms);
  EXPECT_EQ(reply.status, MainThreadStatus::kAnswered);
  EXPECT_EQ(reply.value, 42);
}

TEST_F(MainThreadRequestTest, LateAnswerTimesOutAndIsDropped) {
  desktop.set_main_thread_delay(600ms);
  auto reply = ask(500ms);
  EXPECT_EQ(reply.status, MainThreadStatus::kTimedOut);
  EXPECT_EQ(reply.reason(), "timed out waiting on channel");
  EXPECT_FALSE(reply.value);
  clock.advance(100ms);
  EXPECT_EQ(desktop.run_main_thread(), 1u);  // still runs later; nobody listens
}

TEST_F(MainThreadRequestTest, DroppedWork) {
  desktop.set_main_thread_mode(FakePlatform::MainThreadMode::kDrop);
  auto reply = ask(500ms);
  EXPECT_EQ(reply.status, MainThreadStatus::kDropped);
  EXPECT_EQ(reply.reason(), "channel is empty and sending half is closed");
}

TEST_F(MainThreadRequestTest, PostingRefused) {
  desktop.set_main_thread_mode(FakePlatform::MainThreadMode::kRefuse);
  auto reply = ask(500ms);
  EXPECT_EQ(reply.status, MainThreadStatus::kDispatchFailed);
  EXPECT_FALSE(reply.dispatch_error.empty());
}

TEST_F(MainThreadRequestTest, OnTheSystemClockToo) {
  FakePlatform real(system_clock());
  std::optional<MainThreadReply<int>> reply;
  std::thread asker(
      [&] { reply = request_on_main_thread<int>(real, system_clock(), 20ms, [] { return 1; }); });
  asker.join();  // nobody serves the main thread
  EXPECT_EQ(reply->status, MainThreadStatus::kTimedOut);
}

}  // namespace
}  // namespace dw
