#include "platform/linux/services/picked_paths.h"

#include <unistd.h>

#include <algorithm>
#include <string>

namespace dw::desktop {

namespace fs = std::filesystem;

namespace {

// Component by component, so that "/home/ab" is not below "/home/a".
bool below_or_at(const fs::path& path, const fs::path& folder) {
  auto [f, p] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  return f == folder.end();
}

}  // namespace

std::optional<fs::path> resolve_path(const fs::path& path, std::error_code& error) {
  error.clear();
  const std::string& text = path.native();
  if (text.empty() || text.front() != '/' || text.find('\0') != std::string::npos) {
    return std::nullopt;
  }
  fs::path resolved = fs::weakly_canonical(path, error).lexically_normal();
  if (error) return std::nullopt;
  if (!resolved.has_filename() && resolved != resolved.root_path()) {
    resolved = resolved.parent_path();
  }
  return resolved;
}

std::optional<fs::path> opened_path(int fd) {
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  std::string target(4096, '\0');
  const ssize_t n = ::readlink(link.c_str(), target.data(), target.size());
  if (n <= 0 || static_cast<size_t>(n) == target.size() || target[0] != '/') return std::nullopt;
  target.resize(static_cast<size_t>(n));
  return fs::path(target);
}

void PickedPaths::add_file(const fs::path& path) { add(files_, path); }

void PickedPaths::add_folder(const fs::path& path) { add(folders_, path); }

void PickedPaths::add(std::vector<fs::path>& list, const fs::path& path) {
  std::error_code error;
  auto resolved = resolve_path(path, error);
  if (!resolved) return;
  std::lock_guard lock(mutex_);
  list.push_back(std::move(*resolved));
}

bool PickedPaths::allows(const fs::path& resolved) const {
  std::lock_guard lock(mutex_);
  return std::find(files_.begin(), files_.end(), resolved) != files_.end() ||
         std::any_of(folders_.begin(), folders_.end(),
                     [&](const fs::path& folder) { return below_or_at(resolved, folder); });
}

std::optional<fs::path> PickedPaths::folder_above(const fs::path& resolved) const {
  std::lock_guard lock(mutex_);
  for (const fs::path& folder : folders_) {
    if (resolved != folder && below_or_at(resolved, folder)) return folder;
  }
  return std::nullopt;
}

}  // namespace dw::desktop
