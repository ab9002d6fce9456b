#include "app/log_dir.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "core/json.h"
#include "core/private_dir.h"

namespace dw {

namespace {

bool utf8(std::string_view text) { return sanitize_utf8(text) == text; }

}  // namespace

std::filesystem::path log_dir_from_env(const char* state_home, const char* home) {
  // The XDG rule: a relative or empty value is ignored.
  if (state_home != nullptr && state_home[0] == '/' && utf8(state_home)) {
    return std::filesystem::path(state_home) / "dayweaver";
  }
  if (home == nullptr || !utf8(home)) return std::filesystem::path(kFallbackLogDir);
  return std::filesystem::path(home) / ".local/state/dayweaver";
}

namespace {

void make_parents_and_dir(const char* dir) {
  char path[PATH_MAX];
  size_t len = std::strlen(dir);
  if (len == 0 || len >= sizeof path) return;
  std::memcpy(path, dir, len + 1);
  for (size_t i = 1; i < len; ++i) {
    if (path[i] != '/') continue;
    path[i] = '\0';
    ::mkdir(path, 0777);
    path[i] = '/';
  }
  ::mkdir(path, 0777);
}

}  // namespace

bool prepare_log_dir(const char* dir) {
  if (std::string_view(dir) == kFallbackLogDir) return prepare_private_dir(dir);
  make_parents_and_dir(dir);
  return true;
}

}  // namespace dw
