#pragma once
// The log file, bounded: when a line would take it past the limit, the file is moved aside to
// "<name>.1" (replacing the one before) and a new one begins, so the newest lines are kept.

#include <spdlog/details/file_helper.h>
#include <spdlog/sinks/base_sink.h>

#include <cstdint>
#include <filesystem>
#include <mutex>

namespace dw {

inline constexpr uint64_t kLogRotateBytes = 10 * 1024 * 1024;

class RotatingLogSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  // Appends to the file, creating it; throws spdlog::spdlog_ex when it cannot be opened.
  RotatingLogSink(std::filesystem::path path, uint64_t max_bytes);

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override;
  void flush_() override;

 private:
  const std::filesystem::path path_;
  const uint64_t max_bytes_;
  spdlog::details::file_helper file_;
  uint64_t size_ = 0;
};

}  // namespace dw
