#include "backup/backup_readers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>
#include <unordered_set>

#include "core/base64.h"
#include "storage/app_icon_file.h"
#include "storage/statement.h"

namespace dw {

namespace {

namespace fs = std::filesystem;

// The whole table, or with `filter` (binding ?1 to `since`) when a since text is given.
template <class Reader>
auto read_rows(Database& db, std::string_view select, std::string_view filter,
               std::string_view order_by, const std::optional<std::string>& since, Reader read) {
  std::string sql(select);
  if (since) sql.append(" WHERE ").append(filter);
  if (!order_by.empty()) sql.append(" ORDER BY ").append(order_by);
  auto conn = db.lock();
  if (since) return query_all(conn, sql, read, *since);
  return query_all(conn, sql, read);
}

template <class Reader>
auto read_table(Database& db, std::string_view select, std::string_view order_by, Reader read) {
  return read_rows(db, select, "", order_by, std::nullopt, read);
}

// The file's bytes when it is a regular file of at most kMaxIconBytes. Opened without waiting,
// so a FIFO cannot block the reply.
std::optional<std::string> read_small_file(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> out;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
      static_cast<uintmax_t>(st.st_size) <= kMaxIconBytes) {
    std::string bytes(kMaxIconBytes + 1, '\0');
    size_t got = 0;
    for (;;) {
      const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) break;
      got += static_cast<size_t>(n);
      if (n == 0 || got == bytes.size()) {
        // A file that grew past the limit while being read is not embedded.
        if (got <= kMaxIconBytes) {
          bytes.resize(got);
          out = std::move(bytes);
        }
        break;
      }
    }
  }
  ::close(fd);
  return out;
}

}  // namespace

Json to_json(const AppWithIcon& item) {
  const AppInfo& a = item.app;
  return Json::object({{"appId", a.app_id},
                       {"processName", a.process_name},
                       {"displayName", a.display_name},
                       {"iconPath", a.icon_path},
                       {"iconData", item.icon_data},
                       {"bundleId", a.bundle_id},
                       {"bundlePath", a.bundle_path},
                       {"exePath", a.exe_path},
                       {"desktopId", a.desktop_id}});
}

Json to_json(const BackupRule& item) {
  Json out = to_json(item.rule);
  out.add("isFocusWhitelist", item.is_focus_whitelist);
  return out;
}

std::optional<std::string> icon_data_url(std::string_view app_id,
                                         const std::optional<std::string>& icon_path,
                                         const fs::path& icon_dir) {
  // A NUL ends the path for the file system: what it names is not what is stored.
  if (!icon_path || icon_path->empty() || icon_path->find('\0') != std::string::npos ||
      icon_dir.empty()) {
    return std::nullopt;
  }
  std::error_code ec;
  // The folder's real place, and the file itself in it, not a link out of it.
  const fs::path own = fs::canonical(icon_dir, ec) / icon_file_name(app_id);
  if (ec) return std::nullopt;
  const fs::path file = fs::canonical(fs::path(*icon_path), ec);
  if (ec || file != own) return std::nullopt;
  auto bytes = read_small_file(file);
  if (!bytes) return std::nullopt;
  return "data:image/png;base64," + base64_encode(*bytes);
}

Result<std::vector<AppWithIcon>> read_all_apps(Database& db, const fs::path& icon_dir) {
  DW_TRY(std::vector<AppInfo> apps,
         read_table(db,
                    "SELECT app_id, process_name, display_name, icon_path, bundle_id, "
                    "bundle_path, exe_path, desktop_id FROM apps",
                    "", map_app_row));
  std::vector<AppWithIcon> out;
  out.reserve(apps.size());
  // Many ids share one file name ("a.b" and "a_b"): each file's bytes go into the reply once, to
  // the first application that owns it, so a restored backup cannot multiply one large icon.
  std::unordered_set<std::string> embedded;
  for (AppInfo& app : apps) {
    std::optional<std::string> data;
    std::string file = icon_file_name(app.app_id);
    if (!embedded.contains(file)) {
      data = icon_data_url(app.app_id, app.icon_path, icon_dir);
      if (data) embedded.insert(std::move(file));
    }
    out.push_back({std::move(app), std::move(data)});
  }
  return out;
}

Result<std::vector<BackupRule>> read_all_rules(Database& db) {
  return read_table(db,
                    "SELECT rule_id, match_type, pattern, category_id, productivity_score, "
                    "enabled, is_focus_whitelist FROM rules",
                    "rule_id", [](const Row& row) -> Result<BackupRule> {
                      BackupRule out;
                      DW_TRY(out.rule, map_rule_row(row));
                      // Rows from before the column had a default may hold NULL: not listed.
                      if (!row.is_null(6)) {
                        DW_TRY(out.is_focus_whitelist, row.flag(6));
                      }
                      return out;
                    });
}

Result<std::string> read_events_since_json(Database& db, const Clock& clock,
                                           const std::optional<std::string>& since) {
  const DateTime now = clock.now();
  const char* filter = since ? " WHERE ts_start > ?1" : "";
  auto bind_since = [&since](Statement& st) { return since ? st.bind(*since) : st.bind(); };
  auto conn = db.lock();
  // The size and the rows from one state of the file.
  DW_TRY(Transaction read, Transaction::begin(conn));
  // Room for every row as written, a little over: keys, quotes, separators and times take at
  // most kRowFrame bytes beside the texts, which escaping seldom lengthens.
  constexpr int64_t kRowFrame = 200;
  size_t room = 64;
  {
    DW_TRY(
        Statement st,
        Statement::prepare(conn, std::string("SELECT count(*), total(length(CAST(id AS BLOB)) + "
                                             "length(CAST(app_id AS BLOB)) + "
                                             "ifnull(length(CAST(window_title_hash AS BLOB)), 0) + "
                                             "ifnull(length(CAST(url_domain AS BLOB)), 0) + "
                                             "ifnull(length(CAST(page_title AS BLOB)), 0)) "
                                             "FROM activity_events") +
                                     filter));
    DW_CHECK(bind_since(st));
    DW_TRY(bool has, st.step());
    if (has) {
      room += static_cast<size_t>(sqlite3_column_int64(st.raw(), 0) * kRowFrame +
                                  static_cast<int64_t>(sqlite3_column_double(st.raw(), 1)));
    }
  }
  DW_TRY(Statement st,
         Statement::prepare(conn, std::string("SELECT id, ts_start, ts_end, app_id, "
                                              "window_title_hash, url_domain, page_title, "
                                              "input_active, idle FROM activity_events") +
                                      filter + " ORDER BY ts_start"));
  DW_CHECK(bind_since(st));
  std::string out;
  out.reserve(room);
  out.push_back('[');
  for (bool first = true;; first = false) {
    DW_TRY(bool more, st.step());
    if (!more) break;
    DW_TRY(ActivityEvent event, map_activity_event_row(st.row(), now));
    if (!first) out.push_back(',');
    to_json(event).dump_to(out);
  }
  out.push_back(']');
  return out;
}

Result<std::vector<DailyAgg>> read_daily_aggs_since(Database& db,
                                                    const std::optional<std::string>& since) {
  return read_rows(db,
                   "SELECT date, total_active_sec, total_idle_sec, focus_sec, score_sum, "
                   "top_app_ids, updated_at FROM daily_agg",
                   "updated_at > ?1", "date", since, map_daily_agg_row);
}

Result<std::vector<HeatmapHourly>> read_heatmap_hourly_since(
    Database& db, const std::optional<std::string>& since) {
  return read_rows(db, "SELECT date, hour, active_sec, idle_sec, score_avg FROM heatmap_hourly",
                   "date >= date(?1)", "date, hour", since, map_heatmap_hourly_row);
}

Result<std::vector<GoalProgress>> read_goal_progress_since(
    Database& db, const std::optional<std::string>& since) {
  return read_rows(db,
                   "SELECT id, goal_id, date, current_value, target_value, completed, "
                   "completed_at FROM goal_progress",
                   "date > ?1", "date", since, map_goal_progress_row);
}

Result<std::vector<UserAchievement>> read_all_user_achievements(Database& db, const Clock& clock) {
  const DateTime now = clock.now();
  return read_table(db,
                    "SELECT achievement_id, unlocked_at, progress, notified FROM user_achievements",
                    "", [&now](const Row& row) { return map_user_achievement_row(row, now); });
}

Result<std::vector<CheckIn>> read_all_check_ins(Database& db, const Clock& clock) {
  const DateTime now = clock.now();
  return read_table(db,
                    "SELECT date, active_sec, focus_sec, efficiency, is_valid, is_makeup, "
                    "created_at, tier, base_points, bonus_multiplier, total_points FROM check_ins",
                    "date", [&now](const Row& row) { return map_check_in_row(row, now); });
}

Result<std::vector<Streak>> read_all_streaks(Database& db) {
  return read_table(db,
                    "SELECT streak_id, start_date, end_date, length, is_current, rewards_claimed "
                    "FROM streaks",
                    "start_date", map_streak_row);
}

Result<std::vector<PointLog>> read_point_logs_since(Database& db, const Clock& clock,
                                                    const std::optional<std::string>& since) {
  const DateTime now = clock.now();
  return read_rows(db, "SELECT log_id, source, points, description, created_at FROM point_logs",
                   "created_at > ?1", "created_at", since,
                   [&now](const Row& row) { return map_point_log_row(row, now); });
}

Result<std::vector<ShieldUsage>> read_all_shield_usage(Database& db) {
  return read_table(db, "SELECT date, used_at FROM shield_usage", "date", map_shield_usage_row);
}

}  // namespace dw
