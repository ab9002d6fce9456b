#pragma once
// A database file with damaged pages, for the parts of the fault harnesses that hold the program
// to a damaged file: commands may fail with the damage, but none may crash or leave the
// connection inside a transaction, and writes that meet no damage go on.

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/datetime.h"
#include "core/result.h"

namespace dw::faults {

// The tables whose pages are never damaged: start-up writes these (a file it cannot initialise
// ends the program, as it should), and the harnesses' write check writes `settings`.
inline constexpr std::string_view kSparedTables[] = {"settings", "categories", "rules",
                                                     "protection_shields"};

// Adds `count` ten-second events of one application, the last ending at `end`, so that the events'
// table and indexes span many pages with leaf and interior ones. The file must not be open
// elsewhere.
Result<void> add_history(const std::filesystem::path& file, DateTime end, int count);

struct DamagedPage {
  std::string btree;  // the table or index the page belongs to
  int64_t page = 0;
  bool index = false;
  bool leaf = false;
  bool zeroed = false;  // its type byte zeroed; otherwise bytes of its cells scrambled
};

// Moves the write-ahead log into the file, then damages two pages of every table and index that
// spans several pages, and the only page of two that span one, sparing the schema and
// kSparedTables. The file must not be open elsewhere.
Result<std::vector<DamagedPage>> damage_pages(const std::filesystem::path& file,
                                              std::mt19937_64& rng);

std::string describe(const std::vector<DamagedPage>& pages);

// Copies the database file in folder `from` (with its write-ahead log, which a killed or running
// program leaves beside it) into folder `to`, adds a history of kHistoryEvents events ending at
// `history_end`, damages pages, and keeps the damaged file also as `kept` (to replay the run from
// it). What was damaged, described.
inline constexpr int kHistoryEvents = 3000;  // enough for interior pages in the events' indexes
Result<std::string> make_damaged_copy(const std::filesystem::path& from,
                                      const std::filesystem::path& to, DateTime history_end,
                                      std::mt19937_64& rng, const std::filesystem::path& kept);

// The value of a key/value setting as a connection of its own reads it from the file; empty when
// there is none.
Result<std::string> read_setting(const std::filesystem::path& file, std::string_view key);

// Whether an error text tells of a damaged file.
bool tells_of_damage(std::string_view error);

}  // namespace dw::faults
