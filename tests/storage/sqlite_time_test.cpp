// The program's reading of time texts against SQLite's unixepoch() of the same texts.

#include "storage/sqlite_time.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <random>
#include <string>
#include <vector>

namespace dw {
namespace {

std::optional<int64_t> sqlite_unixepoch(sqlite3* db, const std::string& text) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT unixepoch(?1)", -1, &st, nullptr);
  sqlite3_bind_text(st, 1, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
  std::optional<int64_t> out;
  if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) == SQLITE_INTEGER) {
    out = sqlite3_column_int64(st, 0);
  }
  sqlite3_finalize(st);
  return out;
}

TEST(PlainTimes, ReadsWhatItReadsAsSqliteDoesAndLeavesTheRestToSqlite) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  std::vector<std::string> texts = {"2024-05-01T10:00:00+00:00",
                                    "2024-05-01 10:00:00Z",
                                    "2024-05-01T10:00:00.9995+00:00",
                                    "2024-05-01T10:00:59.99949z",
                                    "2024-12-31T23:59:59.9996-05:30",
                                    "2024-02-31T24:59:59+14:59",
                                    "0000-01-01T00:00:00+00:00",
                                    "9999-12-31T23:59:59.999999999+00:00",
                                    "2024-05-01T10:00:00.+00:00",
                                    "2024-05-01T10:00:00.1234567890Z",
                                    "2024-13-01T10:00:00Z",
                                    "2024-05-01T25:00:00Z",
                                    "2024-05-01T10:00:00+15:00",
                                    "2024-05-01T10:00",
                                    "2024-05-01",
                                    "2024-05-01T10:00:00 +00:00",
                                    " 2024-05-01T10:00:00Z",
                                    "2024-05-01T10:00:00+0000",
                                    "+12024-05-01T10:00:00+00:00",
                                    "garbage",
                                    ""};
  std::mt19937_64 rng(11);
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int i = 0; i < 20000; ++i) {
    char text[64];
    int n = std::snprintf(text, sizeof text, "%04d-%02d-%02d%c%02d:%02d:%02d", pick(0, 9999),
                          pick(1, 12), pick(1, 31), pick(0, 1) ? 'T' : ' ', pick(0, 24),
                          pick(0, 59), pick(0, 59));
    std::string s(text, static_cast<size_t>(n));
    if (pick(0, 2) > 0) {
      s += '.';
      const int digits = pick(1, 9);
      for (int d = 0; d < digits; ++d) s += static_cast<char>('0' + (d < 3 ? 9 : pick(0, 9)));
    }
    const int zone = pick(0, 3);
    if (zone == 0) s += "Z";
    if (zone == 1) s += "+00:00";
    if (zone == 2) {
      std::snprintf(text, sizeof text, "%c%02d:%02d", pick(0, 1) ? '+' : '-', pick(0, 14),
                    pick(0, 59));
      s += text;
    }
    texts.push_back(s);
  }
  // One reader for every text, so that its kept date is tried against every next one.
  PlainTimes times;
  int read = 0;
  for (const std::string& text : texts) {
    const auto mine = times.unixepoch(text);
    if (!mine) continue;  // SQLite's to read
    ++read;
    EXPECT_EQ(mine, sqlite_unixepoch(db, text)) << text;
  }
  EXPECT_GT(read, 15000);
  for (const char* other : {"2024-05-01T10:00", "2024-05-01", " 2024-05-01T10:00:00Z", "garbage",
                            "2024-05-01T10:00:00.1234567890Z", "+12024-05-01T10:00:00+00:00"}) {
    EXPECT_FALSE(times.unixepoch(other)) << other;
  }
  sqlite3_close(db);
}

}  // namespace
}  // namespace dw
