#include "platform/linux/services/file_access_service.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

#include "core/base64.h"
#include "core/utf8.h"
#include "platform/linux/services/resource_ids.h"
#include "platform/linux/services/unique_fd.h"

namespace dw::desktop {

namespace fs = std::filesystem;

namespace {

Error errno_error(int error) {
  switch (error) {
    case ENOENT:
      return service_error(kPathNotFound);
    case EACCES:
    case EPERM:
      return service_error(kAccessDenied);
    case ENOTDIR:
      return service_error(kNotAFolder);
    case EISDIR:
      return service_error(kNotAFile);
    case EEXIST:
      return service_error(kPathExists);
    case ELOOP:  // a link where the resolved path had none: it was put there meanwhile
      return service_error(kPathNotPicked);
    default:
      return service_error(kFileSystemFailed);
  }
}

// A path that cannot be resolved says why only when it could lie in what was picked.
Result<fs::path> resolved(const PickedPaths& picked, std::string_view text) {
  // No file has a NUL in its name, so none that was picked.
  if (text.find('\0') != std::string_view::npos) return service_error(kPathNotPicked);
  std::error_code error;
  auto path = resolve_path(fs::path(text), error);
  if (path) return *path;
  if (!error) return service_error(kPathNotAbsolute);
  if (!picked.allows(fs::path(text).lexically_normal())) return service_error(kPathNotPicked);
  return errno_error(error.value());
}

enum class Want { kFile, kFolder };

// Opens a picked path for reading: checked as resolved, opened without following a last link,
// and checked again where it was really opened.
Result<UniqueFd> open_picked(const PickedPaths& picked, const fs::path& path, Want want) {
  if (!picked.allows(path)) return service_error(kPathNotPicked);
  const int flags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK |  // a FIFO must not block
                    (want == Want::kFolder ? O_DIRECTORY : 0);
  UniqueFd fd(::open(path.c_str(), flags));
  if (fd.get() < 0) return errno_error(errno);
  auto real = opened_path(fd.get());
  if (!real || !picked.allows(*real)) return service_error(kPathNotPicked);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return errno_error(errno);
  if (want == Want::kFile && !S_ISREG(st.st_mode)) return service_error(kNotAFile);
  return fd;
}

Result<std::string> read_capped(int fd) {
  std::string bytes;
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno_error(errno);
    if (n == 0) return bytes;
    if (bytes.size() + static_cast<size_t>(n) > kMaxReadBytes) {
      return service_error(kFileTooLarge);
    }
    bytes.append(chunk, static_cast<size_t>(n));
  }
}

}  // namespace

struct FileAccessService::LineReader {
  std::mutex mutex;
  UniqueFd fd;  // closed after the last line
  std::string buffer;
  size_t start = 0;  // of the unread part of `buffer`

  Result<Json> next() {
    for (;;) {
      const size_t end = buffer.find('\n', start);
      if (end != std::string::npos) return take(end, end + 1);
      if (buffer.size() - start > kMaxLineBytes) return service_error(kLineTooLong);
      if (fd.get() < 0) {
        if (start == buffer.size()) return Json();
        return take(buffer.size(), buffer.size());
      }
      buffer.erase(0, start);
      start = 0;
      char chunk[65536];
      const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return errno_error(errno);
      if (n == 0) fd.reset();
      buffer.append(chunk, static_cast<size_t>(n));
    }
  }

  Result<Json> take(size_t end, size_t next_start) {
    std::string_view line(buffer.data() + start, end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.size() > kMaxLineBytes) return service_error(kLineTooLong);
    if (invalid_utf8_at(line) != std::string_view::npos) return service_error(kNotUtf8Text);
    Json out{std::string(line)};
    start = next_start;
    return out;
  }
};

Result<std::string> FileAccessService::read_bytes(const fs::path& path) const {
  DW_TRY(const fs::path real, resolved(picked_, path.native()));
  DW_TRY(UniqueFd fd, open_picked(picked_, real, Want::kFile));
  struct stat st {};
  if (::fstat(fd.get(), &st) == 0 && static_cast<uint64_t>(st.st_size) > kMaxReadBytes) {
    return service_error(kFileTooLarge);
  }
  return read_capped(fd.get());
}

Result<Json> FileAccessService::exists(const CommandArgs& args) {
  DW_TRY(const std::string text, args.get<std::string>("path"));
  DW_TRY(const fs::path path, resolved(picked_, text));
  if (!picked_.allows(path)) return service_error(kPathNotPicked);
  UniqueFd fd(::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return Json(false);
    return errno_error(errno);
  }
  auto real = opened_path(fd.get());
  if (!real || !picked_.allows(*real)) return service_error(kPathNotPicked);
  return Json(true);
}

Result<Json> FileAccessService::mkdir(const CommandArgs& args) {
  DW_TRY(const std::string text, args.get<std::string>("path"));
  DW_TRY(const std::optional<bool> recursive_arg, args.get_optional<bool>("recursive"));
  const bool recursive = recursive_arg.value_or(false);
  DW_TRY(const fs::path path, resolved(picked_, text));
  const auto folder = picked_.folder_above(path);
  if (!folder) return service_error(kPathNotPicked);
  DW_TRY(UniqueFd dir, open_picked(picked_, *folder, Want::kFolder));
  // Step by step from the picked folder, never through a link, so the new folder stays in it.
  const fs::path below = path.lexically_relative(*folder);
  const std::vector<fs::path> steps(below.begin(), below.end());
  for (size_t i = 0; i < steps.size(); ++i) {
    const char* name = steps[i].c_str();
    if (i + 1 == steps.size()) {
      if (::mkdirat(dir.get(), name, 0777) == 0) return Json();
      const int error = errno;
      struct stat st {};
      if (error == EEXIST && recursive &&
          ::fstatat(dir.get(), name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)) {
        return Json();
      }
      return errno_error(error);
    }
    const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int next = ::openat(dir.get(), name, flags);
    if (next < 0 && errno == ENOENT && recursive) {
      if (::mkdirat(dir.get(), name, 0777) != 0 && errno != EEXIST) return errno_error(errno);
      next = ::openat(dir.get(), name, flags);
    }
    if (next < 0) return errno_error(errno);
    dir.reset(next);
  }
  return service_error(kPathExists);  // not reached: `path` lies below the folder
}

Result<Json> FileAccessService::read_dir(const CommandArgs& args) {
  DW_TRY(const std::string text, args.get<std::string>("path"));
  DW_TRY(const fs::path path, resolved(picked_, text));
  DW_TRY(UniqueFd fd, open_picked(picked_, path, Want::kFolder));
  DIR* dir = ::fdopendir(fd.get());
  if (dir == nullptr) return errno_error(errno);
  fd.release();
  struct Entry {
    std::string name;
    mode_t mode;
  };
  std::vector<Entry> entries;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    entries.push_back({std::string(name), st.st_mode});
  }
  ::closedir(dir);
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.name < b.name; });
  Json out = Json::array();
  for (const Entry& e : entries) {
    out.push_back(Json::object({{"name", e.name},
                                {"isFile", S_ISREG(e.mode)},
                                {"isDirectory", S_ISDIR(e.mode)},
                                {"isSymlink", S_ISLNK(e.mode)}}));
  }
  return out;
}

Result<Json> FileAccessService::read_file(const CommandArgs& args) {
  DW_TRY(const std::string text, args.get<std::string>("path"));
  DW_TRY(const std::string bytes, read_bytes(text));
  return Json(base64_encode(bytes));
}

Result<Json> FileAccessService::read_text_file(const CommandArgs& args) {
  DW_TRY(const std::string text, args.get<std::string>("path"));
  DW_TRY(std::string bytes, read_bytes(text));
  if (invalid_utf8_at(bytes) != std::string_view::npos) return service_error(kNotUtf8Text);
  return Json(std::move(bytes));
}

Result<Json> FileAccessService::read_text_file_lines(const CommandArgs& args) {
  DW_TRY(const std::string text, args.get<std::string>("path"));
  DW_TRY(const fs::path path, resolved(picked_, text));
  DW_TRY(UniqueFd fd, open_picked(picked_, path, Want::kFile));
  auto reader = std::make_shared<LineReader>();
  reader->fd = std::move(fd);
  return Json(readers_.add(std::move(reader)));
}

Result<Json> FileAccessService::read_text_file_lines_next(const CommandArgs& args) {
  DW_TRY(const uint32_t rid, args.get<uint32_t>("rid"));
  const std::shared_ptr<LineReader> reader = readers_.find(rid);
  if (!reader) return service_error(kUnknownLineReader);
  std::lock_guard lock(reader->mutex);
  return reader->next();
}

bool FileAccessService::close(uint32_t rid) { return readers_.close(rid); }

}  // namespace dw::desktop
