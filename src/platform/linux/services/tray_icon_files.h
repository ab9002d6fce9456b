#pragma once
// The image files of one of the page's tray icons. The tray host, another process, reads an icon
// by name from a folder's path, so a folder is kept both as its resolved path and as an open
// descriptor, and files are made and removed only through the descriptor: a link planted in the
// folder, or a link on the way to it that is re-pointed later, never leads a write elsewhere.
// Needs no display.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "platform/linux/services/unique_fd.h"

namespace dw::desktop {

struct IconFolder {
  std::filesystem::path path;  // resolved: what the tray host is given
  UniqueFd fd;
};

// The folder at `path` with its links resolved, opened without following a link. With `allowed`
// (which is asked about resolved paths), only a folder it allows, checked again where the folder
// was really opened. Null when it is no such folder.
std::optional<IconFolder> open_icon_folder(
    std::string_view path, const std::function<bool(const std::filesystem::path&)>& allowed = {});

class TrayIconFiles {
 public:
  // Files are named "dayweaver-tray-RID-SERIAL.png", a new serial for every image.
  TrayIconFiles(uint32_t rid, IconFolder folder);
  ~TrayIconFiles();  // removes the current file
  TrayIconFiles(const TrayIconFiles&) = delete;
  TrayIconFiles& operator=(const TrayIconFiles&) = delete;

  // Writes `png` as a new file, then removes the previous one. A name that exists is skipped for
  // the next serial, a bounded number of times; what exists is left as it is.
  Result<void> show(std::vector<uint8_t> png);
  // Writes the current image into `folder` and removes it from the old one.
  Result<void> move_to(IconFolder folder);

  const std::filesystem::path& folder() const { return folder_.path; }
  // The current file's name without ".png", as the tray host looks it up.
  const std::string& name() const { return current_.name; }

 private:
  struct File {
    std::string name;
    dev_t device = 0;
    ino_t inode = 0;
  };

  Result<File> write(const IconFolder& folder, const std::vector<uint8_t>& png);
  static void remove(const IconFolder& folder, const File& file);

  const uint32_t rid_;
  unsigned serial_ = 0;
  IconFolder folder_;
  File current_;
  std::vector<uint8_t> png_;
};

}  // namespace dw::desktop
