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

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

#include "core/json.h"
#include "core/result.h"
#include "platform/linux/services/operation_table.h"
#include "platform/linux/services/picked_paths.h"
#include "platform/linux/services/resource_ids.h"

namespace dw::desktop {

inline constexpr std::string_view kPathNotAbsolute = "The path must be an absolute path.";
inline constexpr std::string_view kPathNotPicked =
    "The path is not a file or folder that the user picked in this run.";
inline constexpr std::string_view kPathNotFound = "The file or folder does not exist.";
inline constexpr std::string_view kPathExists = "Something already exists at the path.";
inline constexpr std::string_view kNotAFile = "The path is not a file.";
inline constexpr std::string_view kNotAFolder = "The path is not a folder.";
inline constexpr std::string_view kAccessDenied = "The system does not allow access to the path.";
inline constexpr std::string_view kFileTooLarge = "The file is larger than 64 MiB.";
inline constexpr std::string_view kNotUtf8Text = "The file is not UTF-8 text.";
inline constexpr std::string_view kLineTooLong = "A line of the file is longer than 1 MiB.";
inline constexpr std::string_view kUnknownLineReader = "No line reader is open with this handle.";
inline constexpr std::string_view kFileSystemFailed =
    "The file system could not complete the operation.";

inline constexpr size_t kMaxReadBytes = size_t{64} << 20;
inline constexpr size_t kMaxLineBytes = size_t{1} << 20;

class FileAccessService {
 public:
  explicit FileAccessService(const PickedPaths& picked) : picked_(picked) {}

  Result<Json> exists(const Json& args);
  Result<Json> mkdir(const Json& args);
  Result<Json> read_dir(const Json& args);
  Result<Json> read_file(const Json& args);
  Result<Json> read_text_file(const Json& args);
  Result<Json> read_text_file_lines(const Json& args);
  Result<Json> read_text_file_lines_next(const Json& args);
  // True when `rid` was one of this service's line readers; it is dropped.
  bool close(uint32_t rid);

  OperationTable operations();

  // The bytes of a picked file, at most kMaxReadBytes: what the image service reads.
  Result<std::string> read_bytes(const std::filesystem::path& path) const;

 private:
  struct LineReader;

  const PickedPaths& picked_;
  ResourceTable<LineReader> readers_;
};

}  // namespace dw::desktop
