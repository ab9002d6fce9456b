#include "platform/linux/main_queue.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace dw::desktop {
namespace {

void drain() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

TEST(MainQueue, RunsPostedWorkOnTheMainThreadInPostingOrder) {
  MainQueue queue;
  std::vector<int> order;
  std::vector<std::thread::id> threads;
  std::thread poster([&] {
    for (int i = 0; i < 50; ++i) {
      ASSERT_TRUE(queue
                      .post([&, i] {
                        order.push_back(i);
                        threads.push_back(std::this_thread::get_id());
                      })
                      .ok());
    }
  });
  poster.join();
  // Posted before any loop ran: nothing ran on the posting thread.
  EXPECT_TRUE(order.empty());
  drain();
  ASSERT_EQ(order.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(order[i], i);
  for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(MainQueue, PostingFromTheMainThreadQueuesAndRunOrPostRunsAtOnce) {
  MainQueue queue;
  int ran = 0;
  ASSERT_TRUE(queue.post([&] { ++ran; }).ok());
  EXPECT_EQ(ran, 0);
  ASSERT_TRUE(queue.run_or_post([&] { ran += 10; }).ok());
  EXPECT_EQ(ran, 10);
  drain();
  EXPECT_EQ(ran, 11);
}

TEST(MainQueue, AfterCloseQueuedWorkIsDroppedAndPostingFails) {
  MainQueue queue;
  auto token = std::make_shared<int>(0);
  bool ran = false;
  ASSERT_TRUE(queue.post([&ran, token] { ran = true; }).ok());
  queue.close();
  EXPECT_EQ(token.use_count(), 1);  // the work was let go unrun
  EXPECT_FALSE(queue.post([] {}).ok());
  drain();
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace dw::desktop
