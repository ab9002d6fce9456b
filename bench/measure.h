#pragma once
// What the scale benchmarks read besides time: the process's peak resident memory since a
// reset, and the longest time a would-be writer waited for the database lock.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>

#include "storage/database.h"

namespace dw::bench {

// Resets the kernel's high-water mark of this process's resident set to its current size.
inline void reset_peak_memory() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Resident bytes now ("VmRSS") or at the high-water mark since the last reset ("VmHWM").
inline int64_t resident_bytes(const char* field = "VmRSS") {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::stoll(line.substr(key.size())) * 1024;
  }
  return 0;
}

// A thread that takes the database lock every millisecond, as the tracking pass and the other
// commands would, and keeps the longest wait.
class LockWatch {
 public:
  explicit LockWatch(Database& db)
      : thread_([this, &db](std::stop_token stop) {
          while (!stop.stop_requested()) {
            const auto asked = std::chrono::steady_clock::now();
            { auto conn = db.lock(); }
            const auto waited = std::chrono::steady_clock::now() - asked;
            const int64_t us =
                std::chrono::duration_cast<std::chrono::microseconds>(waited).count();
            if (us > longest_us_.load()) longest_us_.store(us);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
        }) {}
  double longest_ms() const { return static_cast<double>(longest_us_.load()) / 1000.0; }

 private:
  std::atomic<int64_t> longest_us_{0};
  std::jthread thread_;
};

}  // namespace dw::bench
