#include "gamification/achievement_definitions.h"

#include <string>
#include <unordered_set>

#include "storage/statement.h"

namespace dw {

namespace {
using Cat = AchievementCategory;
using Type = AchievementConditionType;
}  // namespace

// clang-format off
const std::array<AchievementDefinition, 99> kBuiltinAchievements = {{
    {"ach_first_day", "初次启程", "完成第一天的时间追踪", "🚀", Cat::Beginner, Type::FirstTime, "first_track", 1, 10, "common", false, {}, {}},
    {"ach_focus_1h", "专注入门", "累计专注 1 小时", "🎯", Cat::Beginner, Type::Cumulative, "focus_sec", 3600, 20, "common", false, {}, {}},
    {"ach_category_3", "分类达人", "自定义 3 个应用分类", "🏷️", Cat::Beginner, Type::Threshold, "custom_categories", 3, 15, "common", false, {}, {}},
    {"ach_first_goal", "设定目标", "创建第一个每日目标", "🎪", Cat::Beginner, Type::FirstTime, "first_goal", 1, 25, "common", false, {}, {}},
    {"ach_active_3h", "初露头角", "单日活跃超过 3 小时", "⭐", Cat::Beginner, Type::SingleDay, "active_sec", 10800, 20, "common", false, {}, {}},
    {"ach_checkin_7", "签到新手", "累计使用 Dayweaver 7 天", "📅", Cat::Beginner, Type::Cumulative, "usage_days", 7, 15, "common", false, {}, {}},
    {"ach_focus_2h", "专注大师", "单次专注超过 2 小时", "🧘", Cat::Intermediate, Type::SingleDay, "focus_session", 7200, 50, "rare", false, {}, {}},
    {"ach_efficiency_80", "效率达人", "单日效率指数超过 80%", "⚡", Cat::Intermediate, Type::SingleDay, "efficiency", 80, 40, "rare", false, {}, {}},
    {"ach_streak_7", "坚持不懈", "连续 7 天完成每日目标", "🔥", Cat::Intermediate, Type::Streak, "goal_streak", 7, 100, "rare", false, {}, {}},
    {"ach_early_bird", "早起鸟儿", "连续 5 天在 8:00 前开始工作", "🐦", Cat::Intermediate, Type::Streak, "early_start", 5, 60, "rare", false, {}, {}},
    {"ach_focus_10h", "专注进阶", "累计专注 10 小时", "📚", Cat::Intermediate, Type::Cumulative, "focus_sec", 36000, 50, "rare", false, {}, {}},
    {"ach_active_5h", "全力以赴", "单日活跃超过 5 小时", "🔋", Cat::Intermediate, Type::SingleDay, "active_sec", 18000, 45, "rare", false, {}, {}},
    {"ach_100_days", "百日征程", "使用 Dayweaver 满 100 天", "🏆", Cat::Expert, Type::Cumulative, "usage_days", 100, 200, "epic", false, {}, {}},
    {"ach_1000h", "千小时俱乐部", "累计专注 1000 小时", "💎", Cat::Expert, Type::Cumulative, "focus_sec", 3600000, 500, "legendary", false, {}, {}},
    {"ach_perfect_week", "完美一周", "一周 7 天都达成每日目标", "🌟", Cat::Expert, Type::Streak, "perfect_week", 7, 150, "epic", false, {}, {}},
    {"ach_master", "自律大师", "连续 30 天每日效率超过 70%", "👑", Cat::Expert, Type::Streak, "efficiency_streak", 30, 300, "legendary", false, {}, {}},
    {"ach_focus_100h", "专注专家", "累计专注 100 小时", "🎓", Cat::Expert, Type::Cumulative, "focus_sec", 360000, 150, "epic", false, {}, {}},
    {"ach_streak_30", "钢铁意志", "连续 30 天完成每日目标", "🛡️", Cat::Expert, Type::Streak, "goal_streak", 30, 250, "epic", false, {}, {}},
    {"ach_code_maniac", "代码狂人", "单日 VS Code 使用超过 8 小时", "💻", Cat::Hidden, Type::SingleDay, "app_vscode", 28800, 80, "epic", true, {}, {}},
    {"ach_designer", "设计之眼", "单日设计类应用超过 6 小时", "🎨", Cat::Hidden, Type::SingleDay, "cat_design", 21600, 70, "epic", true, {}, {}},
    {"ach_weekend", "周末战士", "周六或周日专注超过 6 小时", "⚔️", Cat::Hidden, Type::SingleDay, "weekend_focus", 21600, 50, "rare", true, {}, {}},
    {"ach_night_owl", "夜猫子", "累计 22:00 后专注 10 小时", "🦉", Cat::Hidden, Type::Cumulative, "night_focus", 36000, 40, "rare", true, {}, {}},
    {"ach_marathon", "专注马拉松", "单次专注超过 4 小时", "⏳", Cat::Hidden, Type::SingleDay, "focus_session", 14400, 60, "rare", true, {}, {}},
    {"ach_focus_500h", "专注传奇", "累计专注 500 小时", "♾️", Cat::Hidden, Type::Cumulative, "focus_sec", 1800000, 300, "epic", true, {}, {}},
    {"ach_focus_day_1h", "日课一时", "单日专注满 1 小时", "☀️", Cat::Beginner, Type::SingleDay, "focus_sec", 3600, 15, "common", false, {}, {}},
    {"ach_focus_50h", "专注半百", "累计专注 50 小时", "⏳", Cat::Intermediate, Type::Cumulative, "focus_sec", 180000, 60, "rare", false, {}, {}},
    {"ach_usage_30", "月度常客", "累计使用 30 天", "📆", Cat::Intermediate, Type::Cumulative, "usage_days", 30, 40, "rare", false, {}, {}},
    {"ach_streak_14", "双周坚持", "连续 14 天完成每日目标", "🔥", Cat::Intermediate, Type::Streak, "goal_streak", 14, 80, "rare", false, {}, {}},
    {"ach_eff_streak_7", "效率周", "连续 7 天效率超过 70%", "⚡", Cat::Intermediate, Type::Streak, "efficiency_streak", 7, 70, "rare", false, {}, {}},
    {"ach_focus_250h", "专注精英", "累计专注 250 小时", "👑", Cat::Expert, Type::Cumulative, "focus_sec", 900000, 200, "epic", false, {}, {}},
    {"ach_usage_365", "年度达人", "累计使用 365 天", "🌍", Cat::Expert, Type::Cumulative, "usage_days", 365, 500, "legendary", false, {}, {}},
    {"ach_early_10", "晨型达人", "连续 10 天 8:00 前开始工作", "🌅", Cat::Expert, Type::Streak, "early_start", 10, 120, "epic", false, {}, {}},
    {"ach_efficiency_90", "极致效率", "单日效率指数超过 90%", "📈", Cat::Expert, Type::SingleDay, "efficiency", 90, 100, "epic", false, {}, {}},
    {"ach_total_active_100h", "活力百时", "累计活跃 100 小时", "💪", Cat::Expert, Type::Cumulative, "total_active_sec", 360000, 150, "epic", false, {}, {}},
    {"ach_night_50h", "深夜传奇", "累计 22:00 后专注 50 小时", "🌙", Cat::Hidden, Type::Cumulative, "night_focus", 180000, 150, "epic", true, {}, {}},
    {"ach_weekend_8h", "周末铁人", "周末单日专注超过 8 小时", "🏋️", Cat::Hidden, Type::SingleDay, "weekend_focus", 28800, 80, "epic", true, {}, {}},
    {"ach_active_8h", "超级活跃", "单日活跃超过 8 小时", "💓", Cat::Hidden, Type::SingleDay, "active_sec", 28800, 70, "epic", true, {}, {}},
    {"ach_category_6", "分类专家", "自定义 6 个应用分类", "🎨", Cat::Hidden, Type::Threshold, "custom_categories", 6, 50, "rare", true, {}, {}},
    {"ach_dev_6h", "开发达人", "单日开发类应用超过 6 小时", "🖥️", Cat::Hidden, Type::SingleDay, "cat_dev", 21600, 80, "epic", true, {}, {}},
    {"ach_app_variety", "应用博览", "单日使用 10 个不同应用", "🎯", Cat::Hidden, Type::SingleDay, "app_count", 10, 50, "rare", true, {}, {}},
    {"ach_multi_cat_3", "多面手", "单日使用 3 个不同分类的应用", "🎭", Cat::Beginner, Type::SingleDay, "cat_count", 3, 20, "common", false, {}, {}},
    {"ach_multi_cat_5", "全栈选手", "单日使用 5 个不同分类的应用", "🌈", Cat::Hidden, Type::SingleDay, "cat_count", 5, 60, "rare", true, {}, {}},
    {"ach_new_year", "新年之始", "元旦当天使用 Dayweaver", "🎆", Cat::Hidden, Type::FirstTime, "new_year_active", 1, 100, "epic", true, {}, {}},
    {"ach_active_streak_30", "满勤月", "连续 30 天每天都有活跃记录", "📅", Cat::Expert, Type::Streak, "active_streak", 30, 200, "epic", false, {}, {}},
    {"ach_comm_3h", "沟通达人", "单日沟通类应用超过 3 小时", "💬", Cat::Hidden, Type::SingleDay, "cat_comm", 10800, 40, "rare", true, {}, {}},
    {"ach_browse_4h", "网海冲浪", "单日浏览类应用超过 4 小时", "🌊", Cat::Hidden, Type::SingleDay, "cat_browse", 14400, 40, "rare", true, {}, {}},
    {"ach_streak_active_3", "初见坚持", "连续活跃 3 天", "🔥", Cat::Beginner, Type::Streak, "active_streak", 3, 10, "common", false, {}, {}},
    {"ach_streak_active_5", "五日之约", "连续活跃 5 天", "🔥", Cat::Beginner, Type::Streak, "active_streak", 5, 15, "common", false, {}, {}},
    {"ach_streak_active_7", "一周不断", "连续活跃 7 天", "🔥", Cat::Intermediate, Type::Streak, "active_streak", 7, 30, "rare", false, {}, {}},
    {"ach_streak_active_10", "十日征途", "连续活跃 10 天", "🔥", Cat::Intermediate, Type::Streak, "active_streak", 10, 50, "rare", false, {}, {}},
    {"ach_streak_active_14", "双周如一", "连续活跃 14 天", "🔥", Cat::Intermediate, Type::Streak, "active_streak", 14, 70, "rare", false, {}, {}},
    {"ach_streak_active_21", "习惯养成", "连续活跃 21 天", "🔥", Cat::Expert, Type::Streak, "active_streak", 21, 100, "epic", false, {}, {}},
    {"ach_streak_active_45", "坚如磐石", "连续活跃 45 天", "🔥", Cat::Expert, Type::Streak, "active_streak", 45, 250, "epic", false, {}, {}},
    {"ach_streak_active_60", "双月无缺", "连续活跃 60 天", "🔥", Cat::Expert, Type::Streak, "active_streak", 60, 300, "epic", false, {}, {}},
    {"ach_streak_active_90", "季度传说", "连续活跃 90 天", "🔥", Cat::Hidden, Type::Streak, "active_streak", 90, 400, "epic", true, {}, {}},
    {"ach_streak_active_180", "半年不断", "连续活跃 180 天", "🔥", Cat::Hidden, Type::Streak, "active_streak", 180, 600, "legendary", true, {}, {}},
    {"ach_streak_active_365", "全年无休", "连续活跃 365 天", "🔥", Cat::Hidden, Type::Streak, "active_streak", 365, 1000, "legendary", true, {}, {}},
    {"ach_hunter_10", "成就猎人", "累计解锁 10 个成就", "🏆", Cat::Beginner, Type::Cumulative, "unlocked_count", 10, 50, "common", false, {}, {}},
    {"ach_hunter_20", "收藏家", "累计解锁 20 个成就", "🏆", Cat::Intermediate, Type::Cumulative, "unlocked_count", 20, 100, "rare", false, {}, {}},
    {"ach_hunter_30", "博物馆长", "累计解锁 30 个成就", "🏆", Cat::Expert, Type::Cumulative, "unlocked_count", 30, 200, "epic", false, {}, {}},
    {"ach_comeback", "浴火重生", "3 天以上不活跃后重新回归", "🦅", Cat::Hidden, Type::FirstTime, "comeback", 1, 30, "rare", true, {}, {}},
    {"ach_daily_10min", "打卡到此", "单日活跃满 10 分钟", "✅", Cat::Beginner, Type::SingleDay, "active_sec", 600, 5, "common", false, {}, {}},
    {"ach_spring_focus", "春日特训", "春季限时：单日专注超过 3 小时", "🌸", Cat::Intermediate, Type::SingleDay, "focus_sec", 10800, 80, "epic", false, "03-01", "03-31"},
    {"ach_halloween", "万圣节冲刺", "万圣节限时：单日活跃超过 4 小时", "🎃", Cat::Intermediate, Type::SingleDay, "active_sec", 14400, 80, "epic", false, "10-25", "10-31"},
    {"ach_year_end", "年终冲刺", "年末限时：单日效率超过 85%", "🎄", Cat::Expert, Type::SingleDay, "efficiency", 85, 100, "epic", false, "12-01", "12-31"},
    {"ach_deep_work", "深度工作", "单日最长专注会话 ≥ 2 小时", "🧘", Cat::Intermediate, Type::SingleDay, "focus_session", 7200, 60, "rare", false, {}, {}},
    {"ach_app_sampler_5", "App 尝鲜官", "单日使用 5 款及以上应用", "🧪", Cat::Beginner, Type::SingleDay, "app_count", 5, 20, "common", false, {}, {}},
    {"ach_cat_explorer_4", "领域探索者", "单日覆盖 4 个及以上应用分类", "🧭", Cat::Intermediate, Type::SingleDay, "cat_count", 4, 40, "rare", false, {}, {}},
    {"ach_early_30", "晨型三十天", "连续 30 天早 9 点前就开始工作", "🌅", Cat::Expert, Type::Streak, "early_start", 30, 120, "epic", false, {}, {}},
    {"ach_eff_streak_14", "高效双周", "连续 14 天效率 ≥ 80%", "📈", Cat::Expert, Type::Streak, "efficiency_streak", 14, 120, "epic", false, {}, {}},
    {"ach_usage_180", "半年老友", "使用 Dayweaver 累计 180 天", "🪴", Cat::Expert, Type::Cumulative, "usage_days", 180, 150, "epic", false, {}, {}},
    {"ach_focus_2000h", "两千时大师", "累计专注 2000 小时", "🏔️", Cat::Expert, Type::Cumulative, "focus_sec", 7200000, 500, "legendary", false, {}, {}},
    {"ach_active_streak_100", "百日不缺勤", "连续 100 天都有活跃记录", "💯", Cat::Expert, Type::Streak, "active_streak", 100, 300, "legendary", false, {}, {}},
    {"ach_hunter_50", "成就猎人·Ⅴ", "解锁 50 个成就", "🏆", Cat::Expert, Type::Threshold, "unlocked_count", 50, 300, "legendary", false, {}, {}},
    {"ach_focus_session_4h", "心流入定", "单日最长专注会话 ≥ 4 小时", "🕉️", Cat::Expert, Type::SingleDay, "focus_session", 14400, 200, "legendary", false, {}, {}},
    {"ach_focus_5h", "5 小时俱乐部", "累计专注 5 小时", "🎯", Cat::Beginner, Type::Cumulative, "focus_sec", 18000, 20, "common", false, {}, {}},
    {"ach_focus_25h", "专注二十五", "累计专注 25 小时", "🗻", Cat::Intermediate, Type::Cumulative, "focus_sec", 90000, 50, "rare", false, {}, {}},
    {"ach_focus_75h", "七十五进阶", "累计专注 75 小时", "⛰️", Cat::Intermediate, Type::Cumulative, "focus_sec", 270000, 80, "rare", false, {}, {}},
    {"ach_focus_750h", "七百五大关", "累计专注 750 小时", "🌋", Cat::Expert, Type::Cumulative, "focus_sec", 2700000, 250, "epic", false, {}, {}},
    {"ach_focus_1500h", "专注一千五", "累计专注 1500 小时", "🏔️", Cat::Expert, Type::Cumulative, "focus_sec", 5400000, 400, "legendary", false, {}, {}},
    {"ach_focus_day_30m", "小试牛刀", "单日专注 30 分钟", "☘️", Cat::Beginner, Type::SingleDay, "focus_sec", 1800, 15, "common", false, {}, {}},
    {"ach_focus_day_3h", "深度三小时", "单日专注 3 小时", "🌿", Cat::Intermediate, Type::SingleDay, "focus_sec", 10800, 50, "rare", false, {}, {}},
    {"ach_focus_day_6h", "全神贯注", "单日专注 6 小时", "🌲", Cat::Expert, Type::SingleDay, "focus_sec", 21600, 120, "epic", false, {}, {}},
    {"ach_focus_day_8h", "超长待机", "单日专注 8 小时", "🌳", Cat::Expert, Type::SingleDay, "focus_sec", 28800, 200, "legendary", false, {}, {}},
    {"ach_focus_session_30m", "半小时心流", "单次专注会话 30 分钟", "🫧", Cat::Beginner, Type::SingleDay, "focus_session", 1800, 15, "common", false, {}, {}},
    {"ach_focus_session_60m", "一小时心流", "单次专注会话 60 分钟", "🌀", Cat::Intermediate, Type::SingleDay, "focus_session", 3600, 40, "rare", false, {}, {}},
    {"ach_focus_session_3h", "三小时心流", "单次专注会话 3 小时", "🌊", Cat::Expert, Type::SingleDay, "focus_session", 10800, 120, "epic", false, {}, {}},
    {"ach_active_2h", "首个两小时", "单日活跃 2 小时", "⚡", Cat::Beginner, Type::SingleDay, "active_sec", 7200, 15, "common", false, {}, {}},
    {"ach_active_10h", "十小时超人", "单日活跃 10 小时", "🦾", Cat::Expert, Type::SingleDay, "active_sec", 36000, 150, "epic", false, {}, {}},
    {"ach_active_12h", "十二小时战士", "单日活跃 12 小时", "🗡️", Cat::Expert, Type::SingleDay, "active_sec", 43200, 250, "legendary", false, {}, {}},
    {"ach_usage_60", "两月同行", "累计使用 60 天", "🌱", Cat::Intermediate, Type::Cumulative, "usage_days", 60, 40, "rare", false, {}, {}},
    {"ach_usage_500", "五百日挚友", "累计使用 500 天", "🌳", Cat::Expert, Type::Cumulative, "usage_days", 500, 400, "legendary", false, {}, {}},
    {"ach_goal_streak_3", "目标三连击", "连续 3 天完成目标", "🎯", Cat::Intermediate, Type::Streak, "goal_streak", 3, 30, "rare", false, {}, {}},
    {"ach_early_start_5", "晨起五连", "连续 5 天早 9 点前开工", "🌄", Cat::Beginner, Type::Streak, "early_start", 5, 25, "common", false, {}, {}},
    {"ach_early_start_14", "晨起双周", "连续 14 天早 9 点前开工", "🌇", Cat::Intermediate, Type::Streak, "early_start", 14, 60, "rare", false, {}, {}},
    {"ach_eff_streak_30", "高效月度", "连续 30 天效率 ≥ 80%", "📊", Cat::Expert, Type::Streak, "efficiency_streak", 30, 250, "legendary", false, {}, {}},
    {"ach_efficiency_95", "接近完美", "单日效率达到 95%", "💎", Cat::Expert, Type::SingleDay, "efficiency", 95, 180, "legendary", false, {}, {}},
    {"ach_efficiency_100", "完美一日", "单日效率达到 100%", "💠", Cat::Expert, Type::SingleDay, "efficiency", 100, 300, "legendary", false, {}, {}},
    {"ach_hunter_40", "成就猎人·Ⅳ", "解锁 40 个成就", "🛡️", Cat::Expert, Type::Threshold, "unlocked_count", 40, 200, "epic", false, {}, {}},
}};
// clang-format on

Result<void> seed_achievement_definitions(Database::Conn& conn) {
  // Reading the stored ids first keeps the usual call, where all are stored, to one statement.
  DW_TRY(auto stored, query_all(conn, "SELECT achievement_id FROM achievements", read_text));
  const std::unordered_set<std::string> have(stored.begin(), stored.end());
  for (const AchievementDefinition& d : kBuiltinAchievements) {
    if (have.contains(std::string(d.id))) continue;
    std::optional<std::string_view> start, end;
    if (!d.start_date.empty()) start = d.start_date;
    if (!d.end_date.empty()) end = d.end_date;
    DW_CHECK(execute(conn,
                     "INSERT OR IGNORE INTO achievements (achievement_id, name, description, icon, "
                     "category, condition_type, condition_metric, condition_value, points, rarity, "
                     "hidden, start_date, end_date) "
                     "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)",
                     d.id, d.name, d.description, d.icon, achievement_category_text(d.category),
                     condition_type_text(d.condition_type), d.metric, d.value, d.points, d.rarity,
                     d.hidden, start, end));
  }
  return {};
}

Result<void> seed_achievement_definitions(Database& db) {
  auto conn = db.lock();
  return seed_achievement_definitions(conn);
}

}  // namespace dw
