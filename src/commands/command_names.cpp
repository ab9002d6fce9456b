#include "commands/command_names.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace dw {

namespace {

constexpr std::array<std::string_view, kCommandCount> kNames = {
    // Application shell
    "log_frontend",
    "set_tray_labels",
    "update_tray_user",
    "clear_tray_user",
    "check_permissions",
    "request_accessibility_permission",
    "open_permission_settings",
    "open_notification_settings",
    "send_notification",
    "is_autostart_enabled",
    "enable_autostart",
    "disable_autostart",
    "resolve_wechat_qrcode_url",
    // Records and storage
    "get_settings",
    "update_settings",
    "get_kv_setting",
    "set_kv_setting",
    // Tracking and focus
    "start_tracking",
    "stop_tracking",
    "toggle_tracking",
    "refresh_app_icon",
    "refresh_missing_icons",
    "get_tracking_status",
    "get_idle_time",
    "start_focus_session",
    "end_focus_session",
    "get_active_focus_session",
    "get_focus_session_report",
    "get_focus_history",
    "focus_grant_break",
    "focus_return_to_app",
    "get_focus_rules",
    "add_focus_rule",
    "remove_focus_rule",
    "get_pending_milestones",
    "mark_milestones_seen",
    // Categories, rules and reports
    "get_daily_summary",
    "get_timeline",
    "get_top_apps",
    "get_top_apps_range",
    "get_heatmap_data",
    "get_app_weekly_trend",
    "get_weekly_report",
    "get_monthly_report",
    "get_custom_range_report",
    "get_domain_stats",
    "get_domain_stats_range",
    "get_page_stats",
    "get_page_stats_range",
    "export_data",
    "get_categories",
    "add_category",
    "update_category",
    "delete_category",
    "get_user_app_categories",
    "set_app_category",
    "get_detected_apps",
    "add_rule",
    "update_rule",
    "delete_rule",
    "check_distraction",
    // Gamification
    "process_daily_check_in",
    "get_check_in",
    "save_check_in",
    "get_check_in_stats",
    "get_month_check_ins",
    "get_current_streak",
    "save_streak",
    "check_streak_break",
    "get_protection_shields",
    "get_shield_usage",
    "create_goal",
    "update_goal",
    "delete_goal",
    "get_all_goals",
    "get_goals_with_progress",
    "update_goal_progress",
    "get_daily_quests",
    "claim_quest_bonus",
    "get_user_level",
    "add_points",
    "get_recent_point_logs",
    "get_level_infos",
    "get_achievements_with_status",
    "unlock_achievement",
    "update_achievement_progress",
    "get_unnotified_achievements",
    "mark_achievement_notified",
    "evaluate_achievements",
    "check_and_notify_achievements",
    "get_total_focus_seconds",
    "get_usage_days",
    "get_gamification_stats",
    // Backup, restore and maintenance
    "get_all_apps",
    "get_all_categories",
    "get_all_rules",
    "get_events_since",
    "get_all_check_ins",
    "get_all_streaks",
    "get_all_user_achievements",
    "get_point_logs_since",
    "get_goal_progress_since",
    "get_all_daily_aggs",
    "get_daily_aggs_since",
    "get_all_heatmap_hourly",
    "get_heatmap_hourly_since",
    "get_all_shield_usage",
    "import_restore_data",
    "get_local_data_counts",
    "backup_database",
    "clear_data",
    "get_database_info",
};

constexpr size_t kShortest = 8;
constexpr size_t kLongest = 32;

// The names' positions grouped by length: the names of length L are
// order[begin[L]] .. order[begin[L + 1] - 1].
struct ByLength {
  std::array<uint8_t, kCommandCount> order{};
  std::array<uint8_t, kLongest + 2> begin{};
};

constexpr ByLength group_by_length() {
  ByLength g;
  size_t next = 0;
  for (size_t len = 0; len <= kLongest + 1; ++len) {
    g.begin[len] = static_cast<uint8_t>(next);
    if (len > kLongest) break;
    for (size_t i = 0; i < kCommandCount; ++i) {
      if (kNames[i].size() == len) g.order[next++] = static_cast<uint8_t>(i);
    }
  }
  return g;
}

constexpr ByLength kByLength = group_by_length();

constexpr bool lengths_in_range() {
  return std::all_of(kNames.begin(), kNames.end(), [](std::string_view n) {
    return n.size() >= kShortest && n.size() <= kLongest;
  });
}

constexpr bool all_distinct() {
  for (size_t i = 0; i < kCommandCount; ++i) {
    for (size_t j = i + 1; j < kCommandCount; ++j) {
      if (kNames[i] == kNames[j]) return false;
    }
  }
  return true;
}

static_assert(lengths_in_range());
static_assert(all_distinct());
static_assert(kByLength.begin[kLongest + 1] == kCommandCount);

}  // namespace

std::optional<size_t> command_index(std::string_view name) {
  const size_t len = name.size();
  if (len < kShortest || len > kLongest) return std::nullopt;
  for (size_t i = kByLength.begin[len]; i < kByLength.begin[len + 1]; ++i) {
    if (kNames[kByLength.order[i]] == name) return kByLength.order[i];
  }
  return std::nullopt;
}

std::span<const std::string_view> command_names() { return kNames; }

}  // namespace dw
