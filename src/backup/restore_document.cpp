#include "backup/restore_document.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "core/json_decode.h"
#include "storage/checkin_records.h"
#include "storage/classification_records.h"
#include "storage/goal_records.h"
#include "storage/record_json.h"

namespace dw {

namespace {

// Required fields must be present and of their type; optional texts may be null or absent; an
// object-only field is an addition outside the positional layout (absent or null: none).
enum class Presence { kRequired, kOptional, kObjectOnly };

template <class T>
struct Field {
  std::string_view key;
  Presence presence;
  Result<void> (*read)(const Json&, T&);
};

template <auto Member, class T>
Result<void> read_member(const Json& v, T& out) {
  return decode(v, out.*Member);
}

template <class T>
struct Layout {
  std::string_view name;  // "RestoreApp"
  std::span<const Field<T>> fields;
  // 1-based position of a key among the fields, 0 for any other key.
  int (*identify)(std::string_view key);
};

constexpr size_t kMaxFields = 16;

// Field indices in ascending byte order of their keys: the order faults are met in.
template <class T>
std::vector<size_t> key_order(std::span<const Field<T>> fields) {
  std::vector<size_t> order(fields.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&](size_t a, size_t b) { return fields[a].key < fields[b].key; });
  return order;
}

Error length_error(size_t got, std::string_view expected) {
  return make_error("invalid length " + std::to_string(got) + ", expected " +
                    std::string(expected));
}

template <class T>
Result<void> read_record(const Json& v, const Layout<T>& layout, const std::vector<size_t>& order,
                         T& out) {
  const auto& fields = layout.fields;
  if (v.is_object()) {
    std::array<const Json*, kMaxFields> slot{};
    for (const Json::Member& member : v.as_object()) {
      const int at = layout.identify(member.first);
      if (at > 0) slot[static_cast<size_t>(at - 1)] = &member.second;  // the last one counts
    }
    for (size_t i : order) {
      if (slot[i]) DW_CHECK(fields[i].read(*slot[i], out));
    }
    for (size_t i = 0; i < fields.size(); ++i) {
      if (!slot[i] && fields[i].presence == Presence::kRequired) {
        return make_error("missing field `" + std::string(fields[i].key) + "`");
      }
    }
    return {};
  }
  if (v.is_array()) {
    size_t positional = 0;
    for (const Field<T>& f : fields) positional += f.presence != Presence::kObjectOnly;
    const Json::Array& items = v.as_array();
    for (size_t i = 0; i < positional && i < items.size(); ++i) {
      DW_CHECK(fields[i].read(items[i], out));
    }
    if (items.size() < positional) {
      return length_error(items.size(), "struct " + std::string(layout.name) + " with " +
                                            std::to_string(positional) + " elements");
    }
    if (items.size() > positional) return length_error(items.size(), "fewer elements in array");
    return {};
  }
  return invalid_type(v, "struct " + std::string(layout.name));
}

template <class T>
Result<void> read_list(const Json& v, const Layout<T>& layout, std::vector<T>& out) {
  if (!v.is_array()) return invalid_type(v, "a sequence");
  static const std::vector<size_t> order = key_order(layout.fields);
  const Json::Array& items = v.as_array();
  // Room for the whole list at once (regrowing moves every record read so far and touches
  // fresh memory each time), but never more than 64 MiB up front for a list of junk.
  out.reserve(std::min(items.size(), (size_t{64} << 20) / sizeof(T)));
  for (const Json& item : items) {
    T record{};
    DW_CHECK(read_record(item, layout, order, record));
    out.push_back(std::move(record));
  }
  return {};
}

template <class T, size_t N>
int identify_in(std::string_view key, const std::array<Field<T>, N>& fields) {
  for (size_t i = 0; i < N; ++i) {
    if (fields[i].key == key) return static_cast<int>(i) + 1;
  }
  return 0;
}

constexpr auto kReq = Presence::kRequired;
constexpr auto kOpt = Presence::kOptional;

using A = RestoreApp;
constexpr std::array<Field<A>, 8> kAppFields = {{
    {"appId", kReq, read_member<&A::app_id>},
    {"processName", kReq, read_member<&A::process_name>},
    {"displayName", kReq, read_member<&A::display_name>},
    {"iconPath", kOpt, read_member<&A::icon_path>},
    {"bundleId", kOpt, read_member<&A::bundle_id>},
    {"bundlePath", kOpt, read_member<&A::bundle_path>},
    {"exePath", kOpt, read_member<&A::exe_path>},
    {"desktopId", kOpt, read_member<&A::desktop_id>},
}};
const Layout<A> kApp{"RestoreApp", kAppFields,
                     [](std::string_view k) { return identify_in(k, kAppFields); }};

using C = RestoreCategory;
constexpr std::array<Field<C>, 8> kCategoryFields = {{
    {"categoryId", kReq, read_member<&C::category_id>},
    {"name", kReq, read_member<&C::name>},
    {"color", kReq, read_member<&C::color>},
    {"scoreDefault", kReq, read_member<&C::score_default>},
    {"icon", kOpt, read_member<&C::icon>},
    {"description", kOpt, read_member<&C::description>},
    {"isCustom", kReq, read_member<&C::is_custom>},
    {"sortOrder", kReq, read_member<&C::sort_order>},
}};
const Layout<C> kCategory{"RestoreCategory", kCategoryFields, identify_category_field};

using U = RestoreUserAppCategory;
constexpr std::array<Field<U>, 5> kUserAppCategoryFields = {{
    {"appId", kReq, read_member<&U::app_id>},
    {"categoryId", kReq, read_member<&U::category_id>},
    {"customName", kOpt, read_member<&U::custom_name>},
    {"createdAt", kReq, read_member<&U::created_at>},
    {"updatedAt", kReq, read_member<&U::updated_at>},
}};
const Layout<U> kUserAppCategory{
    "RestoreUserAppCategory", kUserAppCategoryFields,
    [](std::string_view k) { return identify_in(k, kUserAppCategoryFields); }};

using R = RestoreRule;
constexpr std::array<Field<R>, 7> kRuleFields = {{
    {"ruleId", kReq, read_member<&R::rule_id>},
    {"matchType", kReq, read_member<&R::match_type>},
    {"pattern", kReq, read_member<&R::pattern>},
    {"categoryId", kOpt, read_member<&R::category_id>},
    {"productivityScore", kReq, read_member<&R::productivity_score>},
    {"enabled", kReq, read_member<&R::enabled>},
    // Written by the rule reader so that a whitelisted application stays whitelisted.
    {"isFocusWhitelist", Presence::kObjectOnly, read_member<&R::is_focus_whitelist>},
}};
const Layout<R> kRule{"RestoreRule", kRuleFields, [](std::string_view k) {
                        if (int at = identify_rule_field(k)) return at;
                        return k == "isFocusWhitelist" ? 7 : 0;
                      }};

using E = RestoreEvent;
constexpr std::array<Field<E>, 9> kEventFields = {{
    {"id", kReq, read_member<&E::id>},
    {"tsStart", kReq, read_member<&E::ts_start>},
    {"tsEnd", kReq, read_member<&E::ts_end>},
    {"appId", kReq, read_member<&E::app_id>},
    {"windowTitleHash", kOpt, read_member<&E::window_title_hash>},
    {"urlDomain", kOpt, read_member<&E::url_domain>},
    {"inputActive", kReq, read_member<&E::input_active>},
    {"idle", kReq, read_member<&E::idle>},
    // Written by the event reader, so that a restore keeps the page statistics.
    {"pageTitle", Presence::kObjectOnly, read_member<&E::page_title>},
}};
const Layout<E> kEvent{"RestoreEvent", kEventFields,
                       [](std::string_view k) { return identify_in(k, kEventFields); }};

using D = RestoreDailyAgg;
constexpr std::array<Field<D>, 7> kDailyAggFields = {{
    {"date", kReq, read_member<&D::date>},
    {"totalActiveSec", kReq, read_member<&D::total_active_sec>},
    {"totalIdleSec", kReq, read_member<&D::total_idle_sec>},
    {"focusSec", kReq, read_member<&D::focus_sec>},
    {"scoreSum", kReq, read_member<&D::score_sum>},
    {"topAppIds", kOpt, read_member<&D::top_app_ids>},
    {"updatedAt", kReq, read_member<&D::updated_at>},
}};
const Layout<D> kDailyAgg{"RestoreDailyAgg", kDailyAggFields,
                          [](std::string_view k) { return identify_in(k, kDailyAggFields); }};

using H = RestoreHeatmapHourly;
constexpr std::array<Field<H>, 5> kHeatmapFields = {{
    {"date", kReq, read_member<&H::date>},
    {"hour", kReq, read_member<&H::hour>},
    {"activeSec", kReq, read_member<&H::active_sec>},
    {"idleSec", kReq, read_member<&H::idle_sec>},
    {"scoreAvg", kReq, read_member<&H::score_avg>},
}};
const Layout<H> kHeatmap{"RestoreHeatmapHourly", kHeatmapFields,
                         [](std::string_view k) { return identify_in(k, kHeatmapFields); }};

using G = RestoreGoal;
constexpr std::array<Field<G>, 10> kGoalFieldReaders = {{
    {"goalId", kReq, read_member<&G::goal_id>},
    {"goalType", kReq, read_member<&G::goal_type>},
    {"name", kReq, read_member<&G::name>},
    {"targetValue", kReq, read_member<&G::target_value>},
    {"targetUnit", kReq, read_member<&G::target_unit>},
    {"categoryId", kOpt, read_member<&G::category_id>},
    {"isLimit", kReq, read_member<&G::is_limit>},
    {"enabled", kReq, read_member<&G::enabled>},
    {"createdAt", kReq, read_member<&G::created_at>},
    {"updatedAt", kReq, read_member<&G::updated_at>},
}};
const Layout<G> kGoal{"RestoreGoal", kGoalFieldReaders, identify_goal_field};

using P = RestoreGoalProgress;
constexpr std::array<Field<P>, 7> kGoalProgressFieldReaders = {{
    {"id", kReq, read_member<&P::id>},
    {"goalId", kReq, read_member<&P::goal_id>},
    {"date", kReq, read_member<&P::date>},
    {"currentValue", kReq, read_member<&P::current_value>},
    {"targetValue", kReq, read_member<&P::target_value>},
    {"completed", kReq, read_member<&P::completed>},
    {"completedAt", kOpt, read_member<&P::completed_at>},
}};
const Layout<P> kGoalProgress{"RestoreGoalProgress", kGoalProgressFieldReaders,
                              identify_goal_progress_field};

using UA = RestoreUserAchievement;
constexpr std::array<Field<UA>, 4> kUserAchievementFields = {{
    {"achievementId", kReq, read_member<&UA::achievement_id>},
    {"unlockedAt", kReq, read_member<&UA::unlocked_at>},
    {"progress", kReq, read_member<&UA::progress>},
    {"notified", kReq, read_member<&UA::notified>},
}};
const Layout<UA> kUserAchievement{
    "RestoreUserAchievement", kUserAchievementFields,
    [](std::string_view k) { return identify_in(k, kUserAchievementFields); }};

using CI = RestoreCheckIn;
constexpr std::array<Field<CI>, 11> kCheckInFieldReaders = {{
    {"date", kReq, read_member<&CI::date>},
    {"activeSec", kReq, read_member<&CI::active_sec>},
    {"focusSec", kReq, read_member<&CI::focus_sec>},
    {"efficiency", kReq, read_member<&CI::efficiency>},
    {"isValid", kReq, read_member<&CI::is_valid>},
    {"isMakeup", kReq, read_member<&CI::is_makeup>},
    {"tier", kReq, read_member<&CI::tier>},
    {"basePoints", kReq, read_member<&CI::base_points>},
    {"bonusMultiplier", kReq, read_member<&CI::bonus_multiplier>},
    {"totalPoints", kReq, read_member<&CI::total_points>},
    {"createdAt", kReq, read_member<&CI::created_at>},
}};
const Layout<CI> kCheckIn{"RestoreCheckIn", kCheckInFieldReaders,
                          [](std::string_view k) { return identify_in(k, kCheckInFieldReaders); }};

using S = RestoreStreak;
constexpr std::array<Field<S>, 6> kStreakFieldReaders = {{
    {"streakId", kReq, read_member<&S::streak_id>},
    {"startDate", kReq, read_member<&S::start_date>},
    {"endDate", kOpt, read_member<&S::end_date>},
    {"length", kReq, read_member<&S::length>},
    {"isCurrent", kReq, read_member<&S::is_current>},
    {"rewardsClaimed", kOpt, read_member<&S::rewards_claimed>},
}};
const Layout<S> kStreak{"RestoreStreak", kStreakFieldReaders, identify_streak_field};

using PS = RestoreProtectionShield;
constexpr std::array<Field<PS>, 4> kShieldFields = {{
    {"id", kReq, read_member<&PS::id>},
    {"total", kReq, read_member<&PS::total>},
    {"maxHold", kReq, read_member<&PS::max_hold>},
    {"updatedAt", kReq, read_member<&PS::updated_at>},
}};
const Layout<PS> kShield{"RestoreProtectionShield", kShieldFields,
                         [](std::string_view k) { return identify_in(k, kShieldFields); }};

using L = RestoreUserLevel;
constexpr std::array<Field<L>, 5> kUserLevelFields = {{
    {"id", kReq, read_member<&L::id>},
    {"totalPoints", kReq, read_member<&L::total_points>},
    {"currentLevel", kReq, read_member<&L::current_level>},
    {"pointsToNext", kReq, read_member<&L::points_to_next>},
    {"updatedAt", kReq, read_member<&L::updated_at>},
}};
const Layout<L> kUserLevel{"RestoreUserLevel", kUserLevelFields,
                           [](std::string_view k) { return identify_in(k, kUserLevelFields); }};

using PL = RestorePointLog;
constexpr std::array<Field<PL>, 5> kPointLogFields = {{
    {"logId", kReq, read_member<&PL::log_id>},
    {"source", kReq, read_member<&PL::source>},
    {"points", kReq, read_member<&PL::points>},
    {"description", kOpt, read_member<&PL::description>},
    {"createdAt", kReq, read_member<&PL::created_at>},
}};
const Layout<PL> kPointLog{"RestorePointLog", kPointLogFields,
                           [](std::string_view k) { return identify_in(k, kPointLogFields); }};

using SU = RestoreShieldUsage;
constexpr std::array<Field<SU>, 2> kShieldUsageFields = {{
    {"date", kReq, read_member<&SU::date>},
    {"usedAt", kReq, read_member<&SU::used_at>},
}};
const Layout<SU> kShieldUsage{"RestoreShieldUsage", kShieldUsageFields, [](std::string_view k) {
                                return identify_in(k, kShieldUsageFields);
                              }};

// One list of the document: its key and how it is read into its member of RestoreData.
struct DocumentList {
  std::string_view key;
  Result<void> (*read)(const Json&, RestoreData&);
};

template <auto Member, const auto& ListLayout>
Result<void> read_document_list(const Json& v, RestoreData& out) {
  auto& list = out.*Member;
  list.emplace();
  return read_list(v, ListLayout, *list);
}

using RD = RestoreData;
const std::array<DocumentList, 16> kDocumentLists = {{
    {"apps", read_document_list<&RD::apps, kApp>},
    {"categories", read_document_list<&RD::categories, kCategory>},
    {"userAppCategories", read_document_list<&RD::user_app_categories, kUserAppCategory>},
    {"rules", read_document_list<&RD::rules, kRule>},
    {"events", read_document_list<&RD::events, kEvent>},
    {"dailyAggs", read_document_list<&RD::daily_aggs, kDailyAgg>},
    {"heatmapHourly", read_document_list<&RD::heatmap_hourly, kHeatmap>},
    {"goals", read_document_list<&RD::goals, kGoal>},
    {"goalProgress", read_document_list<&RD::goal_progress, kGoalProgress>},
    {"userAchievements", read_document_list<&RD::user_achievements, kUserAchievement>},
    {"checkIns", read_document_list<&RD::check_ins, kCheckIn>},
    {"streaks", read_document_list<&RD::streaks, kStreak>},
    {"protectionShields", read_document_list<&RD::protection_shields, kShield>},
    {"userLevels", read_document_list<&RD::user_levels, kUserLevel>},
    {"pointLogs", read_document_list<&RD::point_logs, kPointLog>},
    {"shieldUsage", read_document_list<&RD::shield_usage, kShieldUsage>},
}};

Result<void> read_document(const Json& v, RestoreData& out) {
  if (v.is_object()) {
    std::array<const Json*, kDocumentLists.size()> slot{};
    for (const Json::Member& member : v.as_object()) {
      for (size_t i = 0; i < kDocumentLists.size(); ++i) {
        if (kDocumentLists[i].key == member.first) slot[i] = &member.second;
      }
    }
    static const std::vector<size_t> order = [] {
      std::vector<size_t> o(kDocumentLists.size());
      for (size_t i = 0; i < o.size(); ++i) o[i] = i;
      std::sort(o.begin(), o.end(),
                [](size_t a, size_t b) { return kDocumentLists[a].key < kDocumentLists[b].key; });
      return o;
    }();
    for (size_t i : order) {
      if (slot[i] && !slot[i]->is_null()) DW_CHECK(kDocumentLists[i].read(*slot[i], out));
    }
    return {};
  }
  if (v.is_array()) {
    const Json::Array& items = v.as_array();
    for (size_t i = 0; i < kDocumentLists.size() && i < items.size(); ++i) {
      if (!items[i].is_null()) DW_CHECK(kDocumentLists[i].read(items[i], out));
    }
    if (items.size() < kDocumentLists.size()) {
      return length_error(items.size(), "struct RestoreData with 16 elements");
    }
    if (items.size() > kDocumentLists.size()) {
      return length_error(items.size(), "fewer elements in array");
    }
    return {};
  }
  return invalid_type(v, "struct RestoreData");
}

}  // namespace

Result<RestoreData> read_restore_data(const Json& value) {
  RestoreData out;
  DW_CHECK(read_document(value, out));
  return out;
}

Result<void> decode(const Json& value, RestoreData& out) {
  out = RestoreData{};
  auto r = read_document(value, out);
  if (!r.ok()) out = RestoreData{};
  return r;
}

}  // namespace dw
