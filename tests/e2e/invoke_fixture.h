#pragma once
// dayweaver-invoke as a whole program: a temporary data directory, requests on stdin, one reply
// line per request on stdout.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace dw::testing {

namespace fs = std::filesystem;

const fs::path kDriver = fs::path(DW_BINARY_DIR) / "tools/dayweaver-invoke/dayweaver-invoke";

struct DriverRun {
  int exit_code = -1;
  std::vector<std::string> replies;
  std::string errors;
};

class InvokeTest : public ::testing::Test {
 protected:
  // Runs the driver over `args` with `lines` on stdin.
  DriverRun run(const std::vector<std::string>& lines, const std::string& args) {
    {
      std::ofstream in(root_ / "in");
      for (const auto& line : lines) in << line << '\n';
    }
    const std::string command = "DAYWEAVER_LOG=info '" + kDriver.string() + "' " + args + " < '" +
                                (root_ / "in").string() + "' > '" + (root_ / "out").string() +
                                "' 2> '" + (root_ / "err").string() + "'";
    int status = std::system(command.c_str());
    DriverRun r;
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream out(root_ / "out");
    for (std::string line; std::getline(out, line);) r.replies.push_back(line);
    std::ifstream err(root_ / "err");
    r.errors.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
    return r;
  }
  DriverRun run(const std::vector<std::string>& lines) {
    return run(lines, "--data-dir '" + data_dir().string() + "'");
  }

  fs::path data_dir() const { return root_ / "data dir"; }

  int64_t count(const std::string& sql) {
    sqlite3* db = nullptr;
    int64_t n = -1;
    if (sqlite3_open_v2((data_dir() / "dayweaver.db").c_str(), &db, SQLITE_OPEN_READONLY,
                        nullptr) == SQLITE_OK) {
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
          sqlite3_step(st) == SQLITE_ROW) {
        n = sqlite3_column_int64(st, 0);
      }
      sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return n;
  }

 private:
  TempDir root_;
};

}  // namespace dw::testing
