#include "platform/linux/services/file_access_service.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "core/base64.h"
#include "desktop/service_call.h"
#include "support/temp_dir.h"

namespace dw::desktop {
namespace {

namespace fs = std::filesystem;

// root/
//   picked/          picked folder: a.txt, sub/b.txt, link_in → a.txt, link_out → ../outside/
//                    secret.txt, dir_out → ../outside
//   picked.txt       picked file
//   other.txt        not picked
//   outside/secret.txt
//   alias → picked   a link to the picked folder from outside it
class FileAccessTest : public ::testing::Test {
 protected:
  FileAccessTest() : root_(fs::canonical(dir_.path())), files_(picked_) {
    fs::create_directories(root_ / "picked/sub");
    fs::create_directories(root_ / "outside");
    testing::write_file(root_ / "picked/a.txt", "alpha\n");
    testing::write_file(root_ / "picked/sub/b.txt", "beta");
    testing::write_file(root_ / "picked.txt", "picked file");
    testing::write_file(root_ / "other.txt", "other");
    testing::write_file(root_ / "outside/secret.txt", "secret");
    fs::create_symlink("a.txt", root_ / "picked/link_in");
    fs::create_symlink("../outside/secret.txt", root_ / "picked/link_out");
    fs::create_directory_symlink("../outside", root_ / "picked/dir_out");
    fs::create_directory_symlink("picked", root_ / "alias");
    picked_.add_folder(root_ / "picked");
    picked_.add_file(root_ / "picked.txt");
  }

  Result<Json> call(std::string_view op, const Json& args) {
    return testing::call_operation(files_, kFileAccessOperations, "fs", op, args);
  }
  static Json path_args(const std::string& path) { return Json::object({{"path", path}}); }
  std::string at(const std::string& relative) const { return (root_ / relative).string(); }

  testing::TempDir dir_;
  const fs::path root_;
  PickedPaths picked_;
  FileAccessService files_;
};

using testing::error_of;

TEST_F(FileAccessTest, ReadsOnlyWhatWasPickedWithEveryLinkResolved) {
  struct Case {
    std::string path;
    std::optional<std::string> text;  // else the error
    std::string_view error = {};
  };
  const std::string long_name(300, 'n');
  const Case cases[] = {
      {at("picked.txt"), "picked file"},
      {at("picked/a.txt"), "alpha\n"},
      {at("picked/sub/b.txt"), "beta"},
      {at("picked/./sub//b.txt"), "beta"},
      {at("picked/link_in"), "alpha\n"},
      {at("alias/a.txt"), "alpha\n"},  // the real place is picked
      {at("other.txt"), std::nullopt, kPathNotPicked},
      {at("outside/secret.txt"), std::nullopt, kPathNotPicked},
      {at("picked/link_out"), std::nullopt, kPathNotPicked},
      {at("picked/dir_out/secret.txt"), std::nullopt, kPathNotPicked},
      {at("picked/../other.txt"), std::nullopt, kPathNotPicked},
      {at("picked/sub/../../outside/secret.txt"), std::nullopt, kPathNotPicked},
      {at("picked/missing/../../other.txt"), std::nullopt, kPathNotPicked},
      {at("picked/missing.txt"), std::nullopt, kPathNotFound},
      {at("picked/sub"), std::nullopt, kNotAFile},
      {at("picked/" + long_name), std::nullopt, kFileSystemFailed},
      {"picked/a.txt", std::nullopt, kPathNotAbsolute},
      {"", std::nullopt, kPathNotAbsolute},
      {at("picked/a.txt") + std::string(1, '\0') + "x", std::nullopt, kPathNotPicked},
  };
  for (const Case& c : cases) {
    auto got = call("read_text_file", path_args(c.path));
    if (c.text) {
      ASSERT_TRUE(got.ok()) << c.path << ": " << got.error();
      EXPECT_EQ(got->as_string(), *c.text) << c.path;
    } else {
      EXPECT_EQ(error_of(got), c.error) << c.path;
    }
  }
}

TEST_F(FileAccessTest, ExistsAndMkdirFollowTheSameRule) {
  EXPECT_EQ(*call("exists", path_args(at("picked/a.txt"))), Json(true));
  EXPECT_EQ(*call("exists", path_args(at("picked"))), Json(true));
  EXPECT_EQ(*call("exists", path_args(at("picked/missing.txt"))), Json(false));
  EXPECT_EQ(*call("exists", path_args(at("picked.txt"))), Json(true));
  EXPECT_EQ(error_of(call("exists", path_args(at("other.txt")))), kPathNotPicked);
  EXPECT_EQ(error_of(call("exists", path_args(at("outside/none")))), kPathNotPicked);
  EXPECT_EQ(error_of(call("exists", path_args(at("picked/dir_out/secret.txt")))), kPathNotPicked);

  auto mkdir = [&](const std::string& relative, bool recursive) {
    return call("mkdir", Json::object({{"path", at(relative)}, {"recursive", recursive}}));
  };
  EXPECT_TRUE(mkdir("picked/new", false).ok());
  EXPECT_TRUE(fs::is_directory(root_ / "picked/new"));
  EXPECT_EQ(error_of(mkdir("picked/new", false)), kPathExists);
  EXPECT_TRUE(mkdir("picked/new", true).ok());
  EXPECT_EQ(error_of(mkdir("picked/a.txt", true)), kPathExists);
  EXPECT_EQ(error_of(mkdir("picked/x/y/z", false)), kPathNotFound);
  EXPECT_FALSE(fs::exists(root_ / "picked/x"));
  EXPECT_TRUE(mkdir("picked/x/y/z", true).ok());
  EXPECT_TRUE(fs::is_directory(root_ / "picked/x/y/z"));
  EXPECT_EQ(error_of(mkdir("picked/a.txt/sub", true)), kNotAFolder);

  // Refused without touching anything: outside, through a link out, the picked things themselves.
  EXPECT_EQ(error_of(mkdir("new", true)), kPathNotPicked);
  EXPECT_EQ(error_of(mkdir("picked/dir_out/new", true)), kPathNotPicked);
  EXPECT_EQ(error_of(mkdir("picked/../escaped", true)), kPathNotPicked);
  EXPECT_EQ(error_of(mkdir("picked", true)), kPathNotPicked);
  EXPECT_EQ(error_of(mkdir("picked.txt", true)), kPathNotPicked);
  EXPECT_FALSE(fs::exists(root_ / "new"));
  EXPECT_FALSE(fs::exists(root_ / "outside/new"));
  EXPECT_FALSE(fs::exists(root_ / "escaped"));
}

TEST_F(FileAccessTest, ListsAFolderAndReadsBytes) {
  auto listed = call("read_dir", path_args(at("picked")));
  ASSERT_TRUE(listed.ok()) << listed.error();
  auto entry = [](const char* name, bool file, bool dir, bool link) {
    return Json::object(
        {{"name", name}, {"isFile", file}, {"isDirectory", dir}, {"isSymlink", link}});
  };
  EXPECT_EQ(*listed,
            Json::array({entry("a.txt", true, false, false), entry("dir_out", false, false, true),
                         entry("link_in", false, false, true),
                         entry("link_out", false, false, true), entry("sub", false, true, false)}));
  EXPECT_EQ(error_of(call("read_dir", path_args(at("outside")))), kPathNotPicked);
  EXPECT_EQ(error_of(call("read_dir", path_args(at("picked/dir_out")))), kPathNotPicked);
  EXPECT_EQ(error_of(call("read_dir", path_args(at("picked/a.txt")))), kNotAFolder);

  const std::string binary("\x00\xff\x89PNG\r\n", 7);
  testing::write_file(root_ / "picked/bin", binary);
  auto bytes = call("read_file", path_args(at("picked/bin")));
  ASSERT_TRUE(bytes.ok()) << bytes.error();
  EXPECT_EQ(base64_decode(bytes->as_string()), binary);
  EXPECT_EQ(error_of(call("read_text_file", path_args(at("picked/bin")))), kNotUtf8Text);
  EXPECT_EQ(error_of(call("read_file", path_args(at("other.txt")))), kPathNotPicked);
}

TEST_F(FileAccessTest, OversizedFilesFifosAndUnreadableFilesAreRefused) {
  const fs::path big = root_ / "picked/big";
  testing::write_file(big, "");
  fs::resize_file(big, kMaxReadBytes + 1);  // sparse: nothing is written
  EXPECT_EQ(error_of(call("read_file", path_args(big.string()))), kFileTooLarge);
  fs::resize_file(big, kMaxReadBytes);
  EXPECT_TRUE(call("read_file", path_args(big.string())).ok());

  // A FIFO with no writer would block an open for reading.
  ASSERT_EQ(::mkfifo((root_ / "picked/fifo").c_str(), 0600), 0);
  EXPECT_EQ(error_of(call("read_file", path_args(at("picked/fifo")))), kNotAFile);

  // Root reads every file, so the reader drops to "nobody" in a child process of its own.
  testing::write_file(root_ / "picked/locked", "x");
  fs::permissions(root_ / "picked/locked", fs::perms::none);
  EXPECT_EXIT(
      {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        ::_exit(error_of(call("read_file", path_args(at("picked/locked")))) == kAccessDenied ? 0
                                                                                             : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(FileAccessTest, LineReaderGivesEachLineThenNullUntilClosed) {
  testing::write_file(root_ / "picked/lines.txt", "one\r\ntwo\n\nlast");
  auto rid = call("read_text_file_lines", path_args(at("picked/lines.txt")));
  ASSERT_TRUE(rid.ok()) << rid.error();
  const Json next_args = Json::object({{"rid", *rid}});
  for (const Json& want : {Json("one"), Json("two"), Json(""), Json("last"), Json(), Json()}) {
    auto line = call("read_text_file_lines_next", next_args);
    ASSERT_TRUE(line.ok()) << line.error();
    EXPECT_EQ(*line, want);
  }
  EXPECT_TRUE(files_.close(static_cast<uint32_t>(rid->as_uint())));
  EXPECT_FALSE(files_.close(static_cast<uint32_t>(rid->as_uint())));
  EXPECT_EQ(error_of(call("read_text_file_lines_next", next_args)), kUnknownLineReader);

  EXPECT_EQ(error_of(call("read_text_file_lines", path_args(at("other.txt")))), kPathNotPicked);
  EXPECT_EQ(error_of(call("read_text_file_lines", path_args(at("picked/link_out")))),
            kPathNotPicked);

  testing::write_file(root_ / "picked/bad.txt",
                      "fine\n" + std::string(kMaxLineBytes + 1, 'x') + "\nok\n\xff\n");
  auto bad = call("read_text_file_lines", path_args(at("picked/bad.txt")));
  ASSERT_TRUE(bad.ok());
  const Json bad_args = Json::object({{"rid", *bad}});
  EXPECT_EQ(*call("read_text_file_lines_next", bad_args), Json("fine"));
  EXPECT_EQ(error_of(call("read_text_file_lines_next", bad_args)), kLineTooLong);
  testing::write_file(root_ / "picked/latin1.txt", "ok\ncaf\xe9\n");
  auto latin1 = call("read_text_file_lines", path_args(at("picked/latin1.txt")));
  ASSERT_TRUE(latin1.ok());
  const Json latin1_args = Json::object({{"rid", *latin1}});
  EXPECT_EQ(*call("read_text_file_lines_next", latin1_args), Json("ok"));
  EXPECT_EQ(error_of(call("read_text_file_lines_next", latin1_args)), kNotUtf8Text);
}

TEST_F(FileAccessTest, ArgumentsOfTheWrongShapeAreRefusedAsCommandArgumentsAre) {
  for (const Json& args : {Json(), Json::object(), Json::object({{"path", 5}}),
                           Json::array({Json(at("picked/a.txt"))})}) {
    EXPECT_TRUE(error_of(call("read_file", args))
                    .starts_with("invalid args `path` for command `fs.read_file`: "))
        << args.dump();
  }
  EXPECT_EQ(error_of(call("read_text_file_lines_next", Json::object({{"rid", "1"}}))),
            "invalid args `rid` for command `fs.read_text_file_lines_next`: invalid type: string "
            "\"1\", expected u32");
  EXPECT_TRUE(error_of(call("mkdir", Json::object({{"path", at("picked/n")}, {"recursive", 1}})))
                  .starts_with("invalid args `recursive` for command `fs.mkdir`: "));
  EXPECT_FALSE(fs::exists(root_ / "picked/n"));
}

}  // namespace
}  // namespace dw::desktop
