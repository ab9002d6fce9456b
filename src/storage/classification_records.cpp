#include "storage/classification_records.h"

#include <array>

#include "core/json_decode.h"
#include "storage/enum_text.h"
#include "storage/record_json.h"

namespace dw {

namespace {

constexpr std::array<std::string_view, 3> kMatchTypeNames = {"process", "domain", "title"};

constexpr std::array<std::string_view, 8> kCategoryKeys = {
    "categoryId", "name", "color", "scoreDefault", "icon", "description", "isCustom", "sortOrder"};

constexpr std::array<std::string_view, 6> kRuleKeys = {
    "ruleId", "matchType", "pattern", "categoryId", "productivityScore", "enabled"};

}  // namespace

std::string_view match_type_text(MatchType type) {
  return kMatchTypeNames[static_cast<size_t>(type)];
}

Json write_match_type(MatchType type) { return Json(match_type_text(type)); }

Result<void> decode(const Json& v, MatchType& out) {
  DW_TRY(size_t index, decode_enum(v, kMatchTypeNames));
  out = static_cast<MatchType>(index);
  return {};
}

Result<MatchType> read_match_type(const Json& v) {
  MatchType type = MatchType::Process;
  DW_CHECK(decode(v, type));
  return type;
}

std::optional<MatchType> parse_match_type_text(std::string_view stored) {
  auto index = match_enum_json(stored, kMatchTypeNames);
  if (!index) return std::nullopt;
  return static_cast<MatchType>(*index);
}

Json to_json(const Category& c) {
  return Json::object({{"categoryId", c.category_id},
                       {"name", c.name},
                       {"color", c.color},
                       {"scoreDefault", c.score_default},
                       {"icon", c.icon},
                       {"description", c.description},
                       {"isCustom", c.is_custom},
                       {"sortOrder", c.sort_order}});
}

Result<void> decode(const Json& v, Category& out) {
  return RecordReader("Category")
      .required(kCategoryKeys[0], out.category_id)
      .required(kCategoryKeys[1], out.name)
      .required(kCategoryKeys[2], out.color)
      .required(kCategoryKeys[3], out.score_default)
      .optional(kCategoryKeys[4], out.icon)
      .optional(kCategoryKeys[5], out.description)
      .defaulted(kCategoryKeys[6], out.is_custom, false)
      .defaulted(kCategoryKeys[7], out.sort_order, int32_t{0})
      .read(v);
}

int identify_category_field(std::string_view key) { return field_position(key, kCategoryKeys); }

Result<Category> map_category_row(const Row& row) {
  Category c;
  DW_TRY(c.category_id, row.text(0));
  DW_TRY(c.name, row.text(1));
  DW_TRY(c.color, row.text(2));
  DW_TRY(c.score_default, row.real(3));
  DW_TRY(c.icon, row.opt_text(4));
  DW_TRY(c.description, row.opt_text(5));
  DW_TRY(c.is_custom, row.flag(6));
  DW_TRY(c.sort_order, row.i32(7));
  return c;
}

Json to_json(const Rule& r) {
  return Json::object({{"ruleId", r.rule_id},
                       {"matchType", write_match_type(r.match_type)},
                       {"pattern", r.pattern},
                       {"categoryId", r.category_id},
                       {"productivityScore", r.productivity_score},
                       {"enabled", r.enabled}});
}

Result<void> decode(const Json& v, Rule& out) {
  return RecordReader("Rule")
      .required(kRuleKeys[0], out.rule_id)
      .required(kRuleKeys[1], out.match_type)
      .required(kRuleKeys[2], out.pattern)
      .required(kRuleKeys[3], out.category_id)
      .required(kRuleKeys[4], out.productivity_score)
      .required(kRuleKeys[5], out.enabled)
      .read(v);
}

int identify_rule_field(std::string_view key) { return field_position(key, kRuleKeys); }

Result<Rule> map_rule_row(const Row& row) {
  Rule r;
  DW_TRY(r.rule_id, row.text(0));
  DW_TRY(std::string match_type, row.text(1));
  r.match_type = parse_match_type_text(match_type).value_or(MatchType::Process);
  DW_TRY(r.pattern, row.text(2));
  DW_TRY(std::optional<std::string> category_id, row.opt_text(3));
  r.category_id = category_id.value_or("");
  DW_TRY(r.productivity_score, row.real(4));
  DW_TRY(r.enabled, row.flag(5));
  return r;
}

Json to_json(const UserAppCategory& u) {
  return Json::object(
      {{"appId", u.app_id}, {"categoryId", u.category_id}, {"customName", u.custom_name}});
}

Result<UserAppCategory> map_user_app_category_row(const Row& row) {
  UserAppCategory u;
  DW_TRY(u.app_id, row.text(0));
  DW_TRY(u.category_id, row.text(1));
  DW_TRY(u.custom_name, row.opt_text(2));
  return u;
}

Json to_json(const DetectedApp& a) {
  Json out = Json::object({{"appId", a.app_id},
                           {"processName", a.process_name},
                           {"displayName", a.display_name},
                           {"iconPath", a.icon_path},
                           {"categoryId", a.category_id},
                           {"totalTimeSec", unsigned_seconds(a.total_time_sec)}});
  write_optional_datetime_field(out, "lastUsed", a.last_used);
  return out;
}

Result<DetectedApp> map_detected_app_row(const Row& row) {
  DetectedApp a;
  DW_TRY(a.app_id, row.text(0));
  DW_TRY(a.process_name, row.text(1));
  DW_TRY(a.display_name, row.text(2));
  DW_TRY(a.icon_path, row.opt_text(3));
  DW_TRY(a.category_id, row.text(4));
  DW_TRY(a.total_time_sec, row.i64(5));
  DW_TRY(std::optional<std::string> last_used, row.opt_text(6));
  a.last_used = parse_optional_datetime(last_used);
  return a;
}

std::optional<DateTime> parse_optional_datetime(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return parse_stored_optional(*text);
}

void write_optional_datetime_field(Json& object, std::string key,
                                   const std::optional<DateTime>& value) {
  object.add(std::move(key), json_time(value));
}

}  // namespace dw
