#pragma once
// Merging a backup document into the database: list by list, each in a transaction of its own,
// inserting what is missing and settling conflicts by a rule per table. Nothing is deleted.

#include <cstdint>

#include "backup/restore_document.h"
#include "core/json.h"
#include "core/result.h"
#include "storage/database.h"

namespace dw {

// How many members each list wrote: every member of an upsert list, only the inserted ones of
// events, point logs and shield uses. A list the document left out counts 0.
struct RestoreResult {
  uint64_t apps = 0;
  uint64_t categories = 0;
  uint64_t events = 0;
  uint64_t check_ins = 0;
  uint64_t goals = 0;
  uint64_t achievements = 0;
  uint64_t daily_aggs = 0;
  uint64_t heatmap = 0;
  uint64_t rules = 0;
  uint64_t streaks = 0;
  uint64_t point_logs = 0;
  uint64_t user_levels = 0;
  uint64_t shields = 0;
  uint64_t goal_progress = 0;
  uint64_t user_app_categories = 0;
  uint64_t shield_usage = 0;

  friend bool operator==(const RestoreResult&, const RestoreResult&) = default;
};

Json to_json(const RestoreResult& result);

// The lists in a fixed order (applications and categories before what refers to them). The
// first failing list is rolled back whole and ends the import with the storage error; the lists
// before it stay. The connection lock is taken per list, so other writers may run in between.
Result<RestoreResult> import_restore_data(Database& db, const RestoreData& data);

}  // namespace dw
