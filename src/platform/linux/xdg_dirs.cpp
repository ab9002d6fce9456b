#include "platform/linux/xdg_dirs.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "config/app_config.h"
#include "core/private_dir.h"

namespace dw::desktop {

namespace {

std::optional<std::filesystem::path> absolute_variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') return std::nullopt;
  return std::filesystem::path(value);
}

Result<std::filesystem::path> base_dir(const char* variable, const char* fallback) {
  if (auto dir = absolute_variable(variable)) return *dir;
  auto home = home_dir();
  if (!home.ok()) return home;
  return *home / fallback;
}

}  // namespace

void drop_relative_xdg_values() {
  for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                           "XDG_RUNTIME_DIR"}) {
    if (const char* value = std::getenv(name); value != nullptr && value[0] != '/') {
      ::unsetenv(name);
    }
  }
  for (const char* name : {"XDG_DATA_DIRS", "XDG_CONFIG_DIRS"}) {
    const char* value = std::getenv(name);
    if (value == nullptr) continue;
    std::string kept;
    std::string_view rest = value;
    for (;;) {
      const size_t end = rest.find(':');
      const std::string_view entry = rest.substr(0, end);
      if (entry.starts_with('/')) kept.append(kept.empty() ? "" : ":").append(entry);
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
    }
    if (kept.empty()) {
      ::unsetenv(name);
    } else if (kept != value) {
      ::setenv(name, kept.c_str(), 1);
    }
  }
}

Result<std::filesystem::path> home_dir() {
  if (auto home = absolute_variable("HOME")) return *home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] == '/') {
    return std::filesystem::path(found->pw_dir);
  }
  return make_error("no home directory for this user");
}

Result<std::filesystem::path> xdg_data_home() { return base_dir("XDG_DATA_HOME", ".local/share"); }

Result<std::filesystem::path> xdg_config_home() { return base_dir("XDG_CONFIG_HOME", ".config"); }

Result<std::filesystem::path> xdg_cache_home() { return base_dir("XDG_CACHE_HOME", ".cache"); }

Result<std::filesystem::path> xdg_state_home() {
  return base_dir("XDG_STATE_HOME", ".local/state");
}

Result<std::filesystem::path> program_cache_dir() {
  auto base = xdg_cache_home();
  if (!base.ok()) return base;
  return *base / kAppIdentifier;
}

Result<std::filesystem::path> program_runtime_dir() {
  std::filesystem::path dir;
  if (auto runtime = absolute_variable("XDG_RUNTIME_DIR")) {
    dir = *runtime / kAppIdentifier;
  } else {
    dir = "/tmp/dayweaver-runtime-" + std::to_string(::getuid());
  }
  if (!prepare_private_dir(dir.c_str())) {
    return make_error("cannot use the private folder " + dir.string());
  }
  return dir;
}

Result<std::filesystem::path> XdgPaths::app_data_dir() {
  auto base = xdg_data_home();
  if (!base.ok()) return base;
  return *base / kAppIdentifier;
}

}  // namespace dw::desktop
