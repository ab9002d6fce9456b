#include "core/local_zone.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <cstdlib>
#include <mutex>
#include <string_view>

namespace dw {

namespace {

std::mutex& zone_lock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

std::string local_zone_signature() {
  std::string signature;
  std::string file;
  {
    std::lock_guard lock(zone_lock());
    tzset();
    const char* tz = std::getenv("TZ");
    signature = tz ? fmt::format("TZ={}", tz) : std::string("TZ unset");
    if (tz == nullptr) {
      file = "/etc/localtime";
    } else {
      std::string_view name = tz;
      if (!name.empty() && name.front() == ':') name.remove_prefix(1);
      if (!name.empty() && name.front() == '/') {
        file = name;
      } else if (!name.empty()) {
        const char* dir = std::getenv("TZDIR");
        file = fmt::format("{}/{}", dir ? dir : "/usr/share/zoneinfo", name);
      }
    }
  }
  struct stat st {};
  if (!file.empty() && stat(file.c_str(), &st) == 0) {
    signature += fmt::format("|{}:{}:{}:{}.{}", st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec,
                             st.st_mtim.tv_nsec);
  }
  return signature;
}

time_t local_mktime(std::tm& tm) {
  std::lock_guard lock(zone_lock());
  return mktime(&tm);
}

void set_local_zone(const char* zone) {
  std::lock_guard lock(zone_lock());
  if (zone != nullptr) {
    setenv("TZ", zone, 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

}  // namespace dw
