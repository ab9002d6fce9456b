#include "platform/linux/services/tray_icon_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "platform/linux/services/picked_paths.h"
#include "platform/linux/services/service_errors.h"

namespace dw::desktop {

namespace fs = std::filesystem;

namespace {

// Names that exist already are skipped this many times before the image counts as not written.
constexpr int kMaxNameTries = 32;

bool write_all(int fd, const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::optional<IconFolder> open_icon_folder(std::string_view path,
                                           const std::function<bool(const fs::path&)>& allowed) {
  std::error_code error;
  auto resolved = resolve_path(fs::path(path), error);
  if (!resolved || (allowed && !allowed(*resolved))) return std::nullopt;
  UniqueFd fd(::open(resolved->c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) return std::nullopt;
  // A link swapped in on the way after the path was resolved leads elsewhere.
  if (opened_path(fd.get()) != resolved) return std::nullopt;
  return IconFolder{std::move(*resolved), std::move(fd)};
}

TrayIconFiles::TrayIconFiles(uint32_t rid, IconFolder folder)
    : rid_(rid), folder_(std::move(folder)) {}

TrayIconFiles::~TrayIconFiles() { remove(folder_, current_); }

Result<TrayIconFiles::File> TrayIconFiles::write(const IconFolder& folder,
                                                 const std::vector<uint8_t>& png) {
  if (png.empty()) return service_error(kTrayIconNotWritten);
  for (int tries = 0; tries < kMaxNameTries; ++tries) {
    File file{"dayweaver-tray-" + std::to_string(rid_) + "-" + std::to_string(++serial_)};
    const std::string name = file.name + ".png";
    UniqueFd fd(::openat(folder.fd.get(), name.c_str(),
                         O_CREAT | O_EXCL | O_NOFOLLOW | O_WRONLY | O_CLOEXEC, 0666));
    if (fd.get() < 0 && errno == EEXIST) continue;
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0) break;
    file.device = st.st_dev;
    file.inode = st.st_ino;
    if (write_all(fd.get(), png)) return file;
    remove(folder, file);
    break;
  }
  return service_error(kTrayIconNotWritten);
}

void TrayIconFiles::remove(const IconFolder& folder, const File& file) {
  if (file.name.empty()) return;
  // Only while the name is still the file written here: it may have been replaced since.
  const std::string name = file.name + ".png";
  struct stat st {};
  if (::fstatat(folder.fd.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
      st.st_dev == file.device && st.st_ino == file.inode) {
    ::unlinkat(folder.fd.get(), name.c_str(), 0);
  }
}

Result<void> TrayIconFiles::show(std::vector<uint8_t> png) {
  DW_TRY(File file, write(folder_, png));
  remove(folder_, current_);
  current_ = std::move(file);
  png_ = std::move(png);
  return ok();
}

Result<void> TrayIconFiles::move_to(IconFolder folder) {
  DW_TRY(File file, write(folder, png_));
  remove(folder_, current_);
  folder_ = std::move(folder);
  current_ = std::move(file);
  return ok();
}

}  // namespace dw::desktop
