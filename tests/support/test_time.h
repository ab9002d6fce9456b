#pragma once
// Time helpers shared by the suites: a pinned clock and a scoped time zone.

#include <cstdlib>
#include <ctime>
#include <mutex>
#include <optional>
#include <string>

#include "core/clock.h"
#include "core/datetime.h"
#include "core/local_zone.h"

namespace dw::testing {

inline DateTime at(const char* text) { return parse_rfc3339(text).value(); }

// Wall time stays where it is put; sleeping returns at once.
class PinnedClock final : public Clock {
 public:
  explicit PinnedClock(DateTime t = DateTime::from_unix(1740816930))  // 2025-03-01T08:15:30Z
      : t_(t) {}
  DateTime now() const override {
    std::lock_guard lock(m_);
    return t_;
  }
  MonoTime monotonic() const override { return {}; }
  bool sleep_until(MonoTime, std::stop_token) override { return true; }
  void set(DateTime t) {
    std::lock_guard lock(m_);
    t_ = t;
  }

 private:
  mutable std::mutex m_;
  DateTime t_;
};

// Sets TZ (unsets it for nullptr) for its lifetime and puts the previous value back.
class ScopedZone {
 public:
  explicit ScopedZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) saved_ = old;
    set_local_zone(zone);
  }
  ~ScopedZone() { set_local_zone(saved_ ? saved_->c_str() : nullptr); }
  ScopedZone(const ScopedZone&) = delete;
  ScopedZone& operator=(const ScopedZone&) = delete;

 private:
  std::optional<std::string> saved_;
};

}  // namespace dw::testing
