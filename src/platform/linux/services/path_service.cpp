#include "platform/linux/services/path_service.h"

#include <cstdlib>
#include <utility>

#include "app/log_dir.h"
#include "config/app_config.h"
#include "platform/linux/xdg_dirs.h"

namespace dw::desktop {

namespace fs = std::filesystem;

namespace {

std::optional<fs::path> found(const Result<fs::path>& dir) {
  return dir.ok() ? std::optional<fs::path>(*dir) : std::nullopt;
}

std::optional<fs::path> program_folder(const std::optional<fs::path>& base) {
  return base ? std::optional<fs::path>(*base / kAppIdentifier) : std::nullopt;
}

std::string_view without_trailing_slashes(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return path;
}

}  // namespace

BaseDirectories xdg_base_directories() {
  BaseDirectories d;
  d.home = found(home_dir());
  d.data = found(xdg_data_home());
  d.config = found(xdg_config_home());
  d.cache = found(xdg_cache_home());
  d.state = found(xdg_state_home());
  d.app_data = program_folder(d.data);
  d.app_config = program_folder(d.config);
  d.app_cache = found(program_cache_dir());
  d.app_log = log_dir_from_env(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
  return d;
}

std::string normalize_path(std::string_view path) {
  const bool absolute = path.starts_with('/');
  std::vector<std::string_view> kept;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path.remove_prefix(slash == std::string_view::npos ? path.size() : slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!kept.empty() && kept.back() != "..") {
        kept.pop_back();
        continue;
      }
      if (absolute) continue;  // nothing is above the root
    }
    kept.push_back(part);
  }
  std::string out = absolute ? "/" : "";
  for (size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) out += '/';
    out += kept[i];
  }
  return out.empty() ? "." : out;
}

std::string join_paths(const std::vector<std::string>& parts) {
  std::string joined;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    if (!joined.empty()) joined += '/';
    joined += part;
  }
  return normalize_path(joined);
}

std::string path_dirname(std::string_view path) {
  path = without_trailing_slashes(path);
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  const std::string_view parent = without_trailing_slashes(path.substr(0, slash));
  return parent.empty() ? "/" : std::string(parent);
}

std::string path_basename(std::string_view path, std::string_view suffix) {
  path = without_trailing_slashes(path);
  if (path == "/") return "";
  std::string_view name = path.substr(path.rfind('/') + 1);  // npos + 1 is 0
  if (!suffix.empty() && name.size() > suffix.size() && name.ends_with(suffix)) {
    name.remove_suffix(suffix.size());
  }
  return std::string(name);
}

std::string path_extname(std::string_view path) {
  const std::string name = path_basename(path);
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return "";
  return name.substr(dot + 1);
}

Result<Json> PathService::resolve_directory(const CommandArgs& args) {
  DW_TRY(const std::string name, args.get<std::string>("directory"));
  const std::pair<std::string_view, const std::optional<fs::path>*> known[] = {
      {"home", &directories_.home},
      {"data", &directories_.data},
      {"config", &directories_.config},
      {"cache", &directories_.cache},
      {"state", &directories_.state},
      {"appData", &directories_.app_data},
      {"appConfig", &directories_.app_config},
      {"appCache", &directories_.app_cache},
      {"appLog", &directories_.app_log},
  };
  for (const auto& [key, dir] : known) {
    if (key != name) continue;
    if (!*dir) return service_error(kBaseDirectoryUnavailable);
    return Json((*dir)->string());
  }
  return service_error(kUnknownBaseDirectory);
}

Result<Json> PathService::resolve(const CommandArgs& args) {
  DW_TRY(const std::vector<std::string> parts, args.get<std::vector<std::string>>("paths"));
  std::vector<std::string> used;
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    if (it->empty()) continue;
    used.insert(used.begin(), *it);
    if (it->starts_with('/')) return Json(join_paths(used));
  }
  std::error_code error;
  const fs::path current = fs::current_path(error);
  if (error) return service_error(kCurrentFolderUnavailable);
  used.insert(used.begin(), current.string());
  return Json(join_paths(used));
}

Result<Json> PathService::normalize(const CommandArgs& args) {
  DW_TRY(const std::string path, args.get<std::string>("path"));
  return Json(normalize_path(path));
}

Result<Json> PathService::join(const CommandArgs& args) {
  DW_TRY(const std::vector<std::string> parts, args.get<std::vector<std::string>>("paths"));
  return Json(join_paths(parts));
}

Result<Json> PathService::dirname(const CommandArgs& args) {
  DW_TRY(const std::string path, args.get<std::string>("path"));
  return Json(path_dirname(path));
}

Result<Json> PathService::extname(const CommandArgs& args) {
  DW_TRY(const std::string path, args.get<std::string>("path"));
  return Json(path_extname(path));
}

Result<Json> PathService::basename(const CommandArgs& args) {
  DW_TRY(const std::string path, args.get<std::string>("path"));
  DW_TRY(const std::optional<std::string> suffix, args.get_optional<std::string>("suffix"));
  return Json(path_basename(path, suffix.value_or("")));
}

Result<Json> PathService::is_absolute(const CommandArgs& args) {
  DW_TRY(const std::string path, args.get<std::string>("path"));
  return Json(path.starts_with('/'));
}

}  // namespace dw::desktop
