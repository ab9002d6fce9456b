#pragma once
// What must hold in a database the program wrote, whatever was asked of it: checked after fuzz
// runs and after every kill of the crash test, on the file as it lies on disk.

#include <filesystem>
#include <string>
#include <vector>

namespace dw::faults {

struct InvariantScope {
  // Only what the program computed itself: no restored backup, no save_* command (those store
  // what they are given). Adds: the level's total equals the sum of the point log, and every
  // stored date is a calendar day.
  bool program_written = true;
  // The clock only moved forward: no two events overlap.
  bool clock_forward = true;
};

// One line per finding; empty when everything holds. Always: integrity, foreign keys, every
// event ends at or after its start, at most one active focus session.
std::vector<std::string> check_invariants(const std::filesystem::path& db_file,
                                          InvariantScope scope);

}  // namespace dw::faults
