#include "storage/schema.h"

#include <string_view>

#include "core/log.h"
#include "core/log_targets.h"
#include "storage/default_data.h"
#include "storage/statement.h"

namespace dw {

namespace {

constexpr const char* kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS apps (
  app_id TEXT PRIMARY KEY,
  process_name TEXT NOT NULL,
  display_name TEXT NOT NULL,
  icon_path TEXT,
  bundle_id TEXT,
  bundle_path TEXT,
  exe_path TEXT,
  desktop_id TEXT
);
CREATE TABLE IF NOT EXISTS categories (
  category_id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  color TEXT NOT NULL,
  score_default REAL NOT NULL DEFAULT 0.0,
  icon TEXT,
  description TEXT,
  is_custom INTEGER NOT NULL DEFAULT 0,
  sort_order INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS user_app_categories (
  app_id TEXT PRIMARY KEY,
  category_id TEXT NOT NULL REFERENCES categories(category_id),
  custom_name TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS rules (
  rule_id TEXT PRIMARY KEY,
  match_type TEXT NOT NULL,
  pattern TEXT NOT NULL,
  category_id TEXT REFERENCES categories(category_id),
  productivity_score REAL NOT NULL,
  enabled INTEGER NOT NULL DEFAULT 1
);
CREATE TABLE IF NOT EXISTS activity_events (
  id TEXT PRIMARY KEY,
  ts_start TEXT NOT NULL,
  ts_end TEXT NOT NULL,
  app_id TEXT NOT NULL REFERENCES apps(app_id),
  window_title_hash TEXT,
  url_domain TEXT,
  input_active INTEGER NOT NULL DEFAULT 1,
  idle INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS daily_agg (
  date TEXT PRIMARY KEY,
  total_active_sec INTEGER NOT NULL DEFAULT 0,
  total_idle_sec INTEGER NOT NULL DEFAULT 0,
  focus_sec INTEGER NOT NULL DEFAULT 0,
  score_sum REAL NOT NULL DEFAULT 0.0,
  top_app_ids TEXT,
  updated_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS heatmap_hourly (
  date TEXT NOT NULL,
  hour INTEGER NOT NULL,
  active_sec INTEGER NOT NULL DEFAULT 0,
  idle_sec INTEGER NOT NULL DEFAULT 0,
  score_avg REAL NOT NULL DEFAULT 0.0,
  PRIMARY KEY (date, hour)
);
CREATE TABLE IF NOT EXISTS settings (
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS focus_sessions (
  id TEXT PRIMARY KEY,
  started_at TEXT NOT NULL,
  target_sec INTEGER NOT NULL,
  status TEXT NOT NULL DEFAULT 'active',
  ended_at TEXT,
  goal_id TEXT
);
CREATE TABLE IF NOT EXISTS focus_interruptions (
  id TEXT PRIMARY KEY,
  session_id TEXT NOT NULL,
  app_id TEXT NOT NULL,
  app_display_name TEXT,
  interrupted_at TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS idx_interruptions_session ON focus_interruptions(session_id);
CREATE TABLE IF NOT EXISTS milestone_events (
  id TEXT PRIMARY KEY,
  milestone_type TEXT NOT NULL,
  triggered_at TEXT NOT NULL,
  seen INTEGER NOT NULL DEFAULT 0,
  cooldown_until TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS idx_milestones_seen ON milestone_events(seen);
CREATE INDEX IF NOT EXISTS idx_events_ts_start ON activity_events(ts_start);
CREATE INDEX IF NOT EXISTS idx_events_span ON activity_events(ts_start, ts_end, app_id, idle);
CREATE INDEX IF NOT EXISTS idx_events_app_id ON activity_events(app_id);
CREATE INDEX IF NOT EXISTS idx_events_date ON activity_events(date(ts_start));
CREATE INDEX IF NOT EXISTS idx_ae_url_domain_date ON activity_events(url_domain, ts_start);
DROP INDEX IF EXISTS idx_events_date_local;
CREATE TABLE IF NOT EXISTS goals (
  goal_id TEXT PRIMARY KEY,
  goal_type TEXT NOT NULL,
  name TEXT NOT NULL,
  target_value INTEGER NOT NULL,
  target_unit TEXT NOT NULL DEFAULT 'seconds',
  category_id TEXT,
  is_limit INTEGER NOT NULL DEFAULT 0,
  enabled INTEGER NOT NULL DEFAULT 1,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS goal_progress (
  id TEXT PRIMARY KEY,
  goal_id TEXT NOT NULL,
  date TEXT NOT NULL,
  current_value INTEGER NOT NULL DEFAULT 0,
  target_value INTEGER NOT NULL,
  completed INTEGER NOT NULL DEFAULT 0,
  completed_at TEXT,
  UNIQUE(goal_id, date)
);
CREATE TABLE IF NOT EXISTS achievements (
  achievement_id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  description TEXT NOT NULL,
  icon TEXT NOT NULL,
  category TEXT NOT NULL,
  condition_type TEXT NOT NULL,
  condition_metric TEXT NOT NULL,
  condition_value INTEGER NOT NULL,
  points INTEGER NOT NULL,
  rarity TEXT NOT NULL DEFAULT 'common',
  hidden INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS user_achievements (
  achievement_id TEXT PRIMARY KEY,
  unlocked_at TEXT NOT NULL,
  progress INTEGER NOT NULL DEFAULT 0,
  notified INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS check_ins (
  date TEXT PRIMARY KEY,
  active_sec INTEGER NOT NULL DEFAULT 0,
  focus_sec INTEGER NOT NULL DEFAULT 0,
  efficiency REAL NOT NULL DEFAULT 0.0,
  is_valid INTEGER NOT NULL DEFAULT 0,
  is_makeup INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL,
  tier TEXT DEFAULT 'basic',
  base_points INTEGER DEFAULT 0,
  bonus_multiplier REAL DEFAULT 1.0,
  total_points INTEGER DEFAULT 0
);
CREATE TABLE IF NOT EXISTS streaks (
  streak_id TEXT PRIMARY KEY,
  start_date TEXT NOT NULL,
  end_date TEXT,
  length INTEGER NOT NULL DEFAULT 0,
  is_current INTEGER NOT NULL DEFAULT 0,
  rewards_claimed TEXT
);
CREATE TABLE IF NOT EXISTS protection_shields (
  id TEXT PRIMARY KEY DEFAULT 'main',
  total INTEGER NOT NULL DEFAULT 0,
  max_hold INTEGER NOT NULL DEFAULT 2,
  updated_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS shield_usage (
  date TEXT PRIMARY KEY,
  used_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS user_level (
  id TEXT PRIMARY KEY DEFAULT 'main',
  total_points INTEGER NOT NULL DEFAULT 0,
  current_level INTEGER NOT NULL DEFAULT 1,
  points_to_next INTEGER NOT NULL DEFAULT 100,
  updated_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS point_logs (
  log_id TEXT PRIMARY KEY,
  source TEXT NOT NULL,
  points INTEGER NOT NULL,
  description TEXT,
  created_at TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS idx_goal_progress_date ON goal_progress(date);
CREATE INDEX IF NOT EXISTS idx_goal_progress_goal ON goal_progress(goal_id);
CREATE INDEX IF NOT EXISTS idx_check_ins_date ON check_ins(date);
CREATE INDEX IF NOT EXISTS idx_point_logs_created ON point_logs(created_at);
CREATE TABLE IF NOT EXISTS daily_quests (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  date TEXT NOT NULL,
  quest_type TEXT NOT NULL,
  target_value INTEGER NOT NULL,
  reward_points INTEGER NOT NULL,
  current_value INTEGER NOT NULL DEFAULT 0,
  completed INTEGER NOT NULL DEFAULT 0,
  completed_at TEXT,
  bonus_claimed INTEGER NOT NULL DEFAULT 0,
  UNIQUE(date, quest_type)
);
CREATE INDEX IF NOT EXISTS idx_daily_quests_date ON daily_quests(date);
)SQL";

constexpr std::string_view kMigrations[] = {
    "ALTER TABLE apps ADD COLUMN bundle_id TEXT",
    "ALTER TABLE apps ADD COLUMN bundle_path TEXT",
    "ALTER TABLE apps ADD COLUMN exe_path TEXT",
    "ALTER TABLE apps ADD COLUMN desktop_id TEXT",
    "ALTER TABLE check_ins ADD COLUMN tier TEXT DEFAULT 'basic'",
    "ALTER TABLE check_ins ADD COLUMN base_points INTEGER DEFAULT 0",
    "ALTER TABLE check_ins ADD COLUMN bonus_multiplier REAL DEFAULT 1.0",
    "ALTER TABLE check_ins ADD COLUMN total_points INTEGER DEFAULT 0",
    "ALTER TABLE achievements ADD COLUMN start_date TEXT",
    "ALTER TABLE achievements ADD COLUMN end_date TEXT",
    "ALTER TABLE activity_events ADD COLUMN page_title TEXT",
    "ALTER TABLE focus_sessions ADD COLUMN goal_id TEXT",
    "ALTER TABLE rules ADD COLUMN is_focus_whitelist INTEGER DEFAULT 0",
};

bool migration_already_applied(const std::string& text) {
  return text.find("duplicate column") != std::string::npos ||
         text.find("already exists") != std::string::npos;
}

bool category_exists(Database::Conn& conn, std::string_view category_id) {
  auto found = query_optional(conn, "SELECT 1 FROM categories WHERE category_id = ?1", read_i64,
                              category_id);
  return found.ok() && found->has_value();
}

}  // namespace

Result<void> init_schema(Database& db, const Clock& clock) {
  auto conn = db.lock();
  // Kept by the file: every later connection to it runs in WAL mode too (":memory:" stays as is).
  DW_CHECK(execute_batch(conn, "PRAGMA journal_mode=WAL"));
  DW_CHECK(execute_batch(conn, kSchema));
  for (std::string_view migration : kMigrations) {
    auto r = execute(conn, migration);
    if (!r.ok() && !migration_already_applied(r.error())) return std::move(r).take_error();
  }
  DW_CHECK(execute(conn,
                   "INSERT OR IGNORE INTO protection_shields (id, total, max_hold, updated_at) "
                   "VALUES ('main', 0, 2, ?1)",
                   clock.now()));
  return {};
}

Result<void> seed_defaults(Database& db) {
  auto conn = db.lock();
  DW_TRY(int64_t count, query_one(conn, "SELECT COUNT(*) FROM categories", read_i64));
  if (count == 0) {
    for (const DefaultCategory& c : kDefaultCategories) {
      DW_CHECK(execute(conn,
                       "INSERT INTO categories (category_id, name, color, score_default) "
                       "VALUES (?1, ?2, ?3, ?4)",
                       c.category_id, c.name, c.color, c.score_default));
    }
  }
  for (const DefaultRule& r : kDefaultRules) {
    auto inserted = execute(conn,
                            "INSERT OR IGNORE INTO rules (rule_id, match_type, pattern, "
                            "category_id, productivity_score, enabled) "
                            "VALUES (?1, ?2, ?3, ?4, ?5, 1)",
                            r.rule_id, r.match_type, r.pattern, r.category_id, r.score);
    if (inserted.ok()) continue;
    // A file edited by other means may lack a default category; one missing category must
    // not keep the program from starting.
    if (!category_exists(conn, r.category_id)) {
      log::warn(kShellLogTarget, "preset rule {} skipped: category {} is missing", r.rule_id,
                r.category_id);
      continue;
    }
    return std::move(inserted).take_error();
  }
  return {};
}

}  // namespace dw
