#pragma once
// The page's file access: reading only what the user picked in this run (PickedPaths), and
// making folders only below a picked folder. Nothing is written, removed or renamed. A path is
// checked with its links and ".." resolved, and what is opened is checked again, so no link
// leads outside what was picked, not even one swapped in between.
//
// Operations (arguments → result); every path is an absolute text:
//   exists                     {path}              → true or false
//   mkdir                      {path, recursive?}  → null; only below a picked folder; with
//                                                     recursive, missing parents are made and an
//                                                     existing folder is no error
//   read_dir                   {path}              → [{name, isFile, isDirectory, isSymlink}],
//                                                     sorted by name
//   read_file                  {path}              → the bytes as Base64 text
//   read_text_file             {path}              → the text (UTF-8)
//   read_text_file_lines       {path}              → a line reader's handle (number)
//   read_text_file_lines_next  {rid}               → the next line without its line end, or null
//                                                     after the last
// A line reader lives until `close`; it holds the file open until its last line is read.
// Arguments that cannot be read are refused as the program's own commands are.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "commands/command.h"
#include "core/json.h"
#include "core/result.h"
#include "platform/linux/services/picked_paths.h"
#include "platform/linux/services/resource_table.h"
#include "platform/linux/services/service_support.h"

namespace dw::desktop {

inline constexpr std::string_view kPathNotAbsolute = "the path is not an absolute path";
inline constexpr std::string_view kPathNotPicked =
    "the path is not a file or folder that the user picked in this run";
inline constexpr std::string_view kPathNotFound = "the file or folder does not exist";
inline constexpr std::string_view kPathExists = "something exists at the path already";
inline constexpr std::string_view kNotAFile = "the path is not a file";
inline constexpr std::string_view kNotAFolder = "the path is not a folder";
inline constexpr std::string_view kAccessDenied = "the system does not allow access to the path";
inline constexpr std::string_view kFileTooLarge = "the file is larger than 64 MiB";
inline constexpr std::string_view kNotUtf8Text = "the file is not UTF-8 text";
inline constexpr std::string_view kLineTooLong = "a line of the file is longer than 1 MiB";
inline constexpr std::string_view kUnknownLineReader = "no line reader is open with this handle";
inline constexpr std::string_view kFileSystemFailed =
    "the file system could not complete the operation";

inline constexpr size_t kMaxReadBytes = size_t{64} << 20;
inline constexpr size_t kMaxLineBytes = size_t{1} << 20;

class FileAccessService {
 public:
  explicit FileAccessService(const PickedPaths& picked) : picked_(picked) {}

  Result<Json> exists(const CommandArgs& args);
  Result<Json> mkdir(const CommandArgs& args);
  Result<Json> read_dir(const CommandArgs& args);
  Result<Json> read_file(const CommandArgs& args);
  Result<Json> read_text_file(const CommandArgs& args);
  Result<Json> read_text_file_lines(const CommandArgs& args);
  Result<Json> read_text_file_lines_next(const CommandArgs& args);
  // True when `rid` was one of this service's line readers; it is dropped.
  bool close(uint32_t rid);

  // The bytes of a picked file, at most kMaxReadBytes: what the image service reads.
  Result<std::string> read_bytes(const std::filesystem::path& path) const;

 private:
  struct LineReader;

  const PickedPaths& picked_;
  ResourceTable<LineReader> readers_;
};

// The service's operations, for the bridge as "fs.<name>".
inline constexpr NamedOperation<FileAccessService> kFileAccessOperations[] = {
    {"exists", &FileAccessService::exists},
    {"mkdir", &FileAccessService::mkdir},
    {"read_dir", &FileAccessService::read_dir},
    {"read_file", &FileAccessService::read_file},
    {"read_text_file", &FileAccessService::read_text_file},
    {"read_text_file_lines", &FileAccessService::read_text_file_lines},
    {"read_text_file_lines_next", &FileAccessService::read_text_file_lines_next},
};

}  // namespace dw::desktop
