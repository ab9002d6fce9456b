#pragma once
// Threads released together, sharing the program's one handle or each with a connection of its
// own to the same file (the test's parameter).

#include <gtest/gtest.h>

#include <functional>
#include <latch>
#include <thread>
#include <vector>

#include "gamification_fixture.h"

namespace dw::testing {

inline constexpr int kThreads = 8;

class Concurrency : public testing::GamificationTest, public ::testing::WithParamInterface<bool> {
 protected:
  // Runs `body` on kThreads threads released together.
  void run_parallel(const std::function<void(Database&)>& body) {
    const bool own_connection = GetParam();
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
      threads.emplace_back([&] {
        DatabasePtr mine = own_connection ? Database::open(path()).value() : db;
        start.arrive_and_wait();
        body(*mine);
      });
    }
    for (std::thread& t : threads) t.join();
  }
};

}  // namespace dw::testing
