#include "tracking/streak_milestones.h"

#include "core/log.h"
#include "core/log_targets.h"
#include "core/uuid.h"
#include "storage/statement.h"

namespace dw {

bool milestone_due(const MilestoneKind& kind, uint64_t streak_secs, uint64_t step_secs) {
  const uint64_t previous = streak_secs > step_secs ? streak_secs - step_secs : 0;
  return streak_secs >= kind.threshold_secs && previous < kind.threshold_secs;
}

void raise_milestone(Database& db, const MilestoneKind& kind, const DateTime& now,
                     uint64_t streak_secs) {
  const std::string now_text = to_stored_text(now);
  int64_t in_cooldown = 0;
  {
    auto conn = db.lock();
    in_cooldown = query_one(conn,
                            "SELECT COUNT(*) FROM milestone_events WHERE milestone_type = ?1 AND "
                            "cooldown_until > ?2",
                            read_i64, kind.type, now_text)
                      .value_or(0);
  }
  if (in_cooldown > 0) {
    log::debug(kTrackerLogTarget, "Milestone {} in cooldown, skipping", kind.type);
    return;
  }
  const std::string until =
      to_stored_text(now.plus_seconds(static_cast<int64_t>(kind.cooldown_secs)));
  Result<int64_t> inserted = [&] {
    auto conn = db.lock();
    return execute(conn,
                   "INSERT INTO milestone_events (id, milestone_type, triggered_at, seen, "
                   "cooldown_until) VALUES (?1, ?2, ?3, 0, ?4)",
                   new_uuid(), kind.type, now_text, until);
  }();
  if (inserted.ok()) {
    log::info(kTrackerLogTarget, "Milestone triggered: {} (streak: {}s)", kind.type, streak_secs);
  } else {
    log::error(kTrackerLogTarget, "Failed to insert milestone {}: {}", kind.type, inserted.error());
  }
}

}  // namespace dw
