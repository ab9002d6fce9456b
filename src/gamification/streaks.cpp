#include "gamification/streaks.h"

#include <fmt/format.h>

#include <limits>
#include <string>

#include "core/date_argument.h"
#include "core/uuid.h"
#include "gamification/protection_shields.h"
#include "gamification/write_scope.h"
#include "storage/statement.h"

namespace dw {

Result<std::optional<Streak>> load_current_streak(Database& db) {
  auto conn = db.lock();
  return load_current_streak(conn);
}

Result<std::optional<Streak>> load_current_streak(Database::Conn& conn) {
  return query_optional(conn,
                        "SELECT streak_id, start_date, end_date, length, is_current, "
                        "rewards_claimed FROM streaks WHERE is_current = 1 LIMIT 1",
                        map_streak_row);
}

Result<void> save_streak_row(Database& db, const Streak& streak) {
  auto conn = db.lock();
  return save_streak_row(conn, streak);
}

Result<void> save_streak_row(Database::Conn& conn, const Streak& streak) {
  DW_CHECK(execute(conn,
                   "INSERT INTO streaks (streak_id, start_date, end_date, length, is_current, "
                   "rewards_claimed) VALUES (?1, ?2, ?3, ?4, ?5, ?6) "
                   "ON CONFLICT(streak_id) DO UPDATE SET end_date = excluded.end_date, "
                   "length = excluded.length, is_current = excluded.is_current, "
                   "rewards_claimed = excluded.rewards_claimed",
                   streak.streak_id, streak.start_date, streak.end_date, streak.length,
                   streak.is_current, write_i32_list(streak.rewards_claimed)));
  return {};
}

Result<void> save_given_streak(Database& db, Streak streak) {
  DW_TRY(streak.start_date, padded_date_argument(streak.start_date));
  if (streak.end_date) {
    DW_TRY(streak.end_date, padded_date_argument(*streak.end_date));
  }
  return save_streak_row(db, streak);
}

Result<void> end_current_streak(Database::Conn& conn, std::string_view end_date) {
  DW_CHECK(execute(conn, "UPDATE streaks SET is_current = 0, end_date = ?1 WHERE is_current = 1",
                   end_date));
  return {};
}

Result<void> extend_current_streak(Database::Conn& conn, std::string_view end_date) {
  DW_CHECK(execute(conn,
                   "UPDATE streaks SET end_date = ?1, length = length + 1 WHERE is_current = 1",
                   end_date));
  return {};
}

Result<int32_t> advance_streak_on_check_in(Database::Conn& conn, std::string_view today) {
  const std::optional<Day> day = parse_day(today);
  if (!day) return Error{fmt::format("invalid date: {}", today)};
  const std::string yesterday = format_day(add_days(*day, -1));

  DW_TRY(WriteScope scope, WriteScope::begin(conn));
  DW_TRY(std::optional<Streak> current, load_current_streak(conn));
  if (current) {
    if (current->end_date == yesterday || current->end_date == today) {
      if (current->length == std::numeric_limits<int32_t>::max()) {
        return Error{"streak length out of range"};
      }
      current->length += 1;
      current->end_date = std::string(today);
      DW_CHECK(save_streak_row(conn, *current));
      DW_CHECK(scope.commit());
      return current->length;
    }
    DW_CHECK(end_current_streak(conn, current->end_date.value_or(std::string(today))));
  }
  const Streak fresh{new_uuid(), std::string(today), std::string(today), 1, true, {}};
  DW_CHECK(save_streak_row(conn, fresh));
  DW_CHECK(scope.commit());
  return 1;
}

std::string_view streak_state_text(StreakState state) {
  switch (state) {
    case StreakState::Protected:
      return "protected";
    case StreakState::Broken:
      return "broken";
    case StreakState::Active:
      break;
  }
  return "active";
}

Result<StreakState> check_streak_break(Database& db, const Clock& clock) {
  const Day day = today(clock);
  const std::string today_text = format_day(day);
  const std::string yesterday = format_day(add_days(day, -1));

  auto conn = db.lock();
  // One transaction: two checks at once cannot both spend a shield on the same gap.
  DW_TRY(WriteScope scope, WriteScope::begin(conn));
  DW_TRY(std::optional<Streak> current, load_current_streak(conn));
  if (!current || !current->end_date || *current->end_date == today_text ||
      *current->end_date == yesterday) {
    return StreakState::Active;
  }
  // A last day after today (the clock or the zone went back): no day has been missed yet.
  if (const std::optional<Day> last = parse_day(*current->end_date); last && *last > day) {
    return StreakState::Active;
  }
  DW_TRY(bool shield_used, consume_protection_shield(conn, clock, yesterday));
  StreakState state = StreakState::Broken;
  if (shield_used) {
    DW_CHECK(extend_current_streak(conn, yesterday));
    state = StreakState::Protected;
  } else {
    DW_CHECK(end_current_streak(conn, *current->end_date));
  }
  DW_CHECK(scope.commit());
  return state;
}

}  // namespace dw
