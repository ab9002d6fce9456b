#pragma once
// What the user picked in this run's open and save dialogs: the only paths the page may read.
// A path is allowed when, with every link and ".." resolved, it is a picked file, or a picked
// folder or anything below one.

#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>
#include <vector>

namespace dw::desktop {

class PickedPaths {
 public:
  // The dialogs call these with what the user chose; the path is kept resolved.
  void add_file(const std::filesystem::path& path);
  void add_folder(const std::filesystem::path& path);

  // `resolved` is absolute with every link resolved (as `resolve_path` gives it).
  bool allows(const std::filesystem::path& resolved) const;
  // The picked folder that `resolved` lies strictly below, if any.
  std::optional<std::filesystem::path> folder_above(const std::filesystem::path& resolved) const;

 private:
  void add(std::vector<std::filesystem::path>& list, const std::filesystem::path& path);

  mutable std::mutex mutex_;
  std::vector<std::filesystem::path> files_;
  std::vector<std::filesystem::path> folders_;
};

// `path` made real: the links and ".." of the part that exists are resolved, the rest is
// normalised; no trailing separator. Null for a path that is not absolute or holds a NUL byte,
// and for one that cannot be resolved (then `error` says why).
std::optional<std::filesystem::path> resolve_path(const std::filesystem::path& path,
                                                  std::error_code& error);

// Where an open descriptor really is, read back from the kernel: what to check once a resolved
// path is opened, since a link may have been swapped in meanwhile.
std::optional<std::filesystem::path> opened_path(int fd);

}  // namespace dw::desktop
