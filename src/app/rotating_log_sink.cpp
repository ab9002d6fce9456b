#include "app/rotating_log_sink.h"

#include <cstdio>

namespace dw {

RotatingLogSink::RotatingLogSink(std::filesystem::path path, uint64_t max_bytes)
    : path_(std::move(path)), max_bytes_(max_bytes) {
  file_.open(path_.string(), /*truncate=*/false);
  size_ = file_.size();
}

void RotatingLogSink::sink_it_(const spdlog::details::log_msg& msg) {
  spdlog::memory_buf_t line;
  formatter_->format(msg, line);
  if (size_ > 0 && size_ + line.size() > max_bytes_) {
    file_.close();
    // A failed move leaves the old lines in place; the file starts over either way.
    std::rename(path_.c_str(), (path_.string() + ".1").c_str());
    file_.open(path_.string(), /*truncate=*/true);
    size_ = 0;
  }
  file_.write(line);
  size_ += line.size();
}

void RotatingLogSink::flush_() { file_.flush(); }

}  // namespace dw
