#pragma once
// Captures the finished log lines ("LEVEL [target] message") for the length of a test.

#include <spdlog/details/null_mutex.h>
#include <spdlog/sinks/base_sink.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/logger.h"
#include "core/log.h"

namespace dw::testing {

class LineSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  explicit LineSink(std::function<void(std::string)> on_line) : on_line_(std::move(on_line)) {}

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    on_line_(std::string(msg.payload.data(), msg.payload.size()));
  }
  void flush_() override {}

 private:
  std::function<void(std::string)> on_line_;
};

class LogCapture {
 public:
  explicit LogCapture(const char* spec = "trace",
                      std::function<void(const std::string&)> also = nullptr) {
    log::configure(parse_level_spec(spec),
                   {std::make_shared<LineSink>([this, also](std::string line) {
                     if (also) also(line);
                     std::lock_guard lock(mutex_);
                     lines_.push_back(std::move(line));
                   })});
  }
  ~LogCapture() { log::disable(); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  bool has(const std::string& line) const {
    std::lock_guard lock(mutex_);
    for (const auto& l : lines_) {
      if (l == line) return true;
    }
    return false;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

}  // namespace dw::testing
