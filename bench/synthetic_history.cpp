#include "synthetic_history.h"

#include <fmt/format.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/uuid.h"
#include "storage/schema.h"
#include "storage/statement.h"

namespace dw::bench {

namespace {

struct App {
  std::string id, process, display;
  bool browser;
};

std::vector<App> make_apps() {
  const char* known[] = {"Code",    "Cursor",   "Xcode",    "Terminal", "iTerm",   "Slack",
                         "Discord", "Zoom",     "WeChat",   "Mail",     "Figma",   "Sketch",
                         "Notion",  "Obsidian", "Spotify",  "Steam",    "Preview", "Postman",
                         "DBeaver", "Blender",  "Telegram", "Messages", "Notes",   "Keynote",
                         "Numbers", "Pages",    "VLC",      "Music",    "Warp",    "Zed"};
  const char* browsers[] = {"Safari", "Google Chrome", "Firefox", "Arc", "Microsoft Edge"};
  std::vector<App> apps;
  for (const char* name : browsers) {
    apps.push_back({fmt::format("app.{}", apps.size()), name, name, true});
  }
  for (const char* name : known) {
    apps.push_back({fmt::format("app.{}", apps.size()), name, name, false});
  }
  while (apps.size() < 60) {
    std::string name = fmt::format("Tool{}", apps.size());
    apps.push_back({fmt::format("app.{}", apps.size()), name, name, false});
  }
  return apps;
}

std::vector<std::string> make_domains() {
  std::vector<std::string> domains = {
      "github.com",           "stackoverflow.com", "youtube.com", "reddit.com", "docs.google.com",
      "news.ycombinator.com", "figma.com",         "x.com",       "zhihu.com",  "mozilla.org"};
  while (domains.size() < 200) domains.push_back(fmt::format("site{}.example", domains.size()));
  return domains;
}

}  // namespace

Result<void> generate_history(Database& db, const DateTime& end, const HistoryShape& shape) {
  std::mt19937 rng(shape.seed);
  auto apps = make_apps();
  auto domains = make_domains();
  auto conn = db.lock();
  DW_TRY(Transaction tx, Transaction::begin(conn));

  for (const App& app : apps) {
    DW_CHECK(execute(conn,
                     "INSERT OR IGNORE INTO apps (app_id, process_name, display_name) "
                     "VALUES (?1, ?2, ?3)",
                     app.id, app.process, app.display));
  }
  const char* goals[][2] = {
      {"g_focus", "daily_focus"}, {"g_active", "daily_active"}, {"g_media", "category_limit"}};
  for (auto& g : goals) {
    DW_CHECK(execute(conn,
                     "INSERT OR IGNORE INTO goals (goal_id, goal_type, name, target_value, "
                     "created_at, updated_at) VALUES (?1, ?2, ?1, 7200, ?3, ?3)",
                     g[0], g[1], end));
  }

  std::uniform_int_distribution<int> pick_app(0, static_cast<int>(apps.size()) - 1);
  std::uniform_int_distribution<int> pick_domain(0, static_cast<int>(domains.size()) - 1);
  std::uniform_int_distribution<int> duration(5, 85);
  std::uniform_int_distribution<int> percent(0, 99);

  const Day last = local_day_of(end);
  for (int d = shape.days - 1; d >= 0; --d) {
    const Day day = add_days(last, -d);
    const std::string day_text = format_day(day);
    DateTime t = local_day_start(day).plus_seconds(8 * 3600);
    int64_t active = 0;
    for (int e = 0; e < shape.events_per_day; ++e) {
      const App& app = apps[static_cast<size_t>(pick_app(rng))];
      int len = duration(rng);
      bool idle = percent(rng) < 8;
      std::optional<std::string> domain, title;
      if (app.browser) {
        domain = domains[static_cast<size_t>(pick_domain(rng))];
        title = fmt::format("Page {} on {}", percent(rng), *domain);
      }
      DateTime stop = t.plus_seconds(len);
      DW_CHECK(execute(conn,
                       "INSERT INTO activity_events (id, ts_start, ts_end, app_id, url_domain, "
                       "page_title, input_active, idle) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
                       new_uuid(), t, stop, app.id, domain, title, !idle, idle));
      if (!idle) active += len;
      t = stop;
    }
    DW_CHECK(execute(conn,
                     "INSERT OR IGNORE INTO check_ins (date, active_sec, focus_sec, efficiency, "
                     "is_valid, created_at, tier, base_points, bonus_multiplier, total_points) "
                     "VALUES (?1, ?2, ?3, 55.0, 1, ?4, 'standard', 20, 1.0, 20)",
                     day_text, active, active / 2, t));
    for (auto& g : goals) {
      DW_CHECK(execute(conn,
                       "INSERT OR IGNORE INTO goal_progress (id, goal_id, date, current_value, "
                       "target_value, completed) VALUES (?1, ?2, ?3, ?4, 7200, ?5)",
                       new_uuid(), g[0], day_text, active / 3, active / 3 >= 7200));
    }
    const char* quests[] = {"focus_time", "check_in", "no_distraction"};
    for (const char* q : quests) {
      DW_CHECK(
          execute(conn,
                  "INSERT OR IGNORE INTO daily_quests (date, quest_type, target_value, "
                  "reward_points, current_value, completed) VALUES (?1, ?2, 3600, 10, 1800, 0)",
                  day_text, q));
    }
    DW_CHECK(execute(conn,
                     "INSERT INTO point_logs (log_id, source, points, description, created_at) "
                     "VALUES (?1, 'check_in', 20, 'Daily check-in', ?2)",
                     new_uuid(), t));
  }
  DW_CHECK(execute(conn,
                   "INSERT OR IGNORE INTO streaks (streak_id, start_date, length, is_current, "
                   "rewards_claimed) VALUES ('s1', ?1, ?2, 1, '[7,14]')",
                   format_day(add_days(last, -(shape.days - 1))), shape.days));
  return tx.commit();
}

Database& shared_history() {
  static DatabasePtr db = [] {
    auto opened = Database::open(":memory:");
    if (!opened.ok()) std::abort();
    if (!init_schema(**opened, system_clock()).ok() || !seed_defaults(**opened).ok() ||
        !generate_history(**opened, kHistoryEnd, HistoryShape{}).ok()) {
      std::abort();
    }
    return *opened;
  }();
  return *db;
}

}  // namespace dw::bench
