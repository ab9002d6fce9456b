#pragma once
// The page's paths: the base directories by the XDG rules (the program's own among them, as the
// program itself uses them), and path functions on "/"-separated texts that touch no file.
//
// Operations (arguments → result):
//   resolve_directory {directory}        → the folder's absolute path; directory is one of
//                                           "home", "data", "config", "cache", "state" (the XDG
//                                           base folders), "appData", "appConfig", "appCache"
//                                           (each <base>/com.dayweaver.desktop) and "appLog"
//                                           (the log folder)
//   resolve           {paths: [text]}    → the parts joined from the last absolute one (else
//                                           from the current folder), normalised
//   normalize         {path}             → without ".", "..", repeated or trailing "/"; "."
//                                           for an empty path
//   join              {paths: [text]}    → the non-empty parts joined with "/", normalised
//   dirname           {path}             → all but the last part ("." when none, "/" at root)
//   extname           {path}             → the last part's extension without the dot; "" when
//                                           it has none (".bashrc", "name.")
//   basename          {path, suffix?}    → the last part, without `suffix` when it ends in it
//   is_absolute       {path}             → true when it begins with "/"
// Arguments that cannot be read are refused as the program's own commands are.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/command.h"
#include "core/json.h"
#include "core/result.h"
#include "platform/linux/services/service_support.h"

namespace dw::desktop {

inline constexpr std::string_view kUnknownBaseDirectory = "there is no base directory by this name";
inline constexpr std::string_view kBaseDirectoryUnavailable =
    "the base directory cannot be found for this user";
inline constexpr std::string_view kCurrentFolderUnavailable = "the current folder cannot be found";

// Absent where the environment gives none (no home directory).
struct BaseDirectories {
  std::optional<std::filesystem::path> home, data, config, cache, state;
  std::optional<std::filesystem::path> app_data, app_config, app_cache, app_log;
};

// This user's, by the XDG rules and the program's own log-folder rule.
BaseDirectories xdg_base_directories();

// Pure path functions on "/"-separated texts.
std::string normalize_path(std::string_view path);
std::string join_paths(const std::vector<std::string>& parts);
std::string path_dirname(std::string_view path);
std::string path_basename(std::string_view path, std::string_view suffix = {});
std::string path_extname(std::string_view path);

class PathService {
 public:
  explicit PathService(BaseDirectories directories) : directories_(std::move(directories)) {}

  Result<Json> resolve_directory(const CommandArgs& args);
  Result<Json> resolve(const CommandArgs& args);
  Result<Json> normalize(const CommandArgs& args);
  Result<Json> join(const CommandArgs& args);
  Result<Json> dirname(const CommandArgs& args);
  Result<Json> extname(const CommandArgs& args);
  Result<Json> basename(const CommandArgs& args);
  Result<Json> is_absolute(const CommandArgs& args);

 private:
  const BaseDirectories directories_;
};

// The service's operations, for the bridge as "path.<name>".
inline constexpr NamedOperation<PathService> kPathOperations[] = {
    {"resolve_directory", &PathService::resolve_directory},
    {"resolve", &PathService::resolve},
    {"normalize", &PathService::normalize},
    {"join", &PathService::join},
    {"dirname", &PathService::dirname},
    {"extname", &PathService::extname},
    {"basename", &PathService::basename},
    {"is_absolute", &PathService::is_absolute},
};

}  // namespace dw::desktop
