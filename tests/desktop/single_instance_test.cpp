#include "platform/linux/single_instance.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "support/temp_dir.h"

namespace dw::desktop {
namespace {

// Runs the default main context until `done` or the deadline.
void iterate_until(const std::atomic<bool>& done, std::chrono::seconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done && std::chrono::steady_clock::now() < until) {
    g_main_context_iteration(nullptr, FALSE);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

TEST(SingleInstance, ALaterStartFindsTheFirstAndBringsItForward) {
  testing::TempDir dir;
  auto first = SingleInstance::acquire(dir.path());
  ASSERT_TRUE(first.ok()) << first.error();
  ASSERT_NE(*first, nullptr);
  int reopened = 0;
  (*first)->listen([&] { ++reopened; });

  auto second = SingleInstance::acquire(dir.path());
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(*second, nullptr);  // the lock is taken

  for (int round = 0; round < 2; ++round) {
    std::atomic<bool> done{false};
    Result<void> asked = make_error("not asked");
    std::thread later([&] {
      asked = SingleInstance::ask_to_reopen(dir.path());
      done = true;
    });
    iterate_until(done, std::chrono::seconds(5));
    later.join();
    EXPECT_TRUE(asked.ok()) << asked.error();
  }
  EXPECT_EQ(reopened, 2);
}

TEST(SingleInstance, TheLockOfAnEndedRunIsFreeAndItsSocketReplaced) {
  testing::TempDir dir;
  {
    auto first = SingleInstance::acquire(dir.path());
    ASSERT_TRUE(first.ok() && *first);
  }
  // The socket file stays behind, as after a crash.
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "instance.sock"));
  auto again = SingleInstance::acquire(dir.path());
  ASSERT_TRUE(again.ok()) << again.error();
  EXPECT_NE(*again, nullptr);
}

TEST(SingleInstance, AStrangerOnTheSocketDoesNotReopenOrHoldTheLoop) {
  testing::TempDir dir;
  auto first = SingleInstance::acquire(dir.path());
  ASSERT_TRUE(first.ok() && *first);
  int reopened = 0;
  (*first)->listen([&] { ++reopened; });

  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s",
                (dir.path() / "instance.sock").c_str());
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::send(fd, "hello\n", 6, 0), 6);
  const auto start = std::chrono::steady_clock::now();
  std::atomic<bool> never{false};
  iterate_until(never, std::chrono::seconds(1));
  ::close(fd);
  EXPECT_EQ(reopened, 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

}  // namespace
}  // namespace dw::desktop
