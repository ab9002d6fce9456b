#pragma once
// How recorded time is classified: categories, rules with their match type, the user's own
// category per application, and the detected-applications rows. Each has its JSON form and
// its table-row form; categories and rules are also read from command arguments.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/datetime.h"
#include "core/json.h"
#include "core/result.h"
#include "storage/statement.h"

namespace dw {

enum class MatchType { Process, Domain, Title };

// "process", "domain", "title": the stored text and the JSON text.
std::string_view match_type_text(MatchType type);
// The text as a JSON string.
Json write_match_type(MatchType type);
// A name as a string, or {"name": null}.
Result<void> decode(const Json& v, MatchType& out);
Result<MatchType> read_match_type(const Json& v);
// The stored text read as the inside of a JSON string; absent when it names no match type.
// Callers treat absent as MatchType::Process.
std::optional<MatchType> parse_match_type_text(std::string_view stored);

struct Category {
  std::string category_id;
  std::string name;
  std::string color;
  double score_default = 0.0;
  std::optional<std::string> icon;
  std::optional<std::string> description;
  bool is_custom = false;
  int32_t sort_order = 0;
};

Json to_json(const Category& category);
inline Json write_category_json(const Category& category) { return to_json(category); }
// Object or array form; isCustom and sortOrder may be left out (false, 0).
Result<void> decode(const Json& v, Category& out);
// The field position (1 to 8) of a Category key, byte for byte; 0 for any other key.
int identify_category_field(std::string_view key);
// category_id, name, color, score_default, icon, description, is_custom, sort_order.
Result<Category> map_category_row(const Row& row);

struct Rule {
  std::string rule_id;
  MatchType match_type = MatchType::Process;
  std::string pattern;
  std::string category_id;  // empty: no category
  double productivity_score = 0.0;
  bool enabled = true;
};

Json to_json(const Rule& rule);
// Object or array form; all six fields required, categoryId a string.
Result<void> decode(const Json& v, Rule& out);
// The field position (1 to 6) of a Rule key; 0 for any other key (the focus flag included).
int identify_rule_field(std::string_view key);
// rule_id, match_type, pattern, category_id, productivity_score, enabled.
Result<Rule> map_rule_row(const Row& row);

struct UserAppCategory {
  std::string app_id;
  std::string category_id;
  std::optional<std::string> custom_name;
};

Json to_json(const UserAppCategory& override_row);
// app_id, category_id, custom_name.
Result<UserAppCategory> map_user_app_category_row(const Row& row);

struct DetectedApp {
  std::string app_id;
  std::string process_name;
  std::string display_name;
  std::optional<std::string> icon_path;
  std::string category_id;
  int64_t total_time_sec = 0;
  std::optional<DateTime> last_used;
};

Json to_json(const DetectedApp& app);
// app_id, process_name, display_name, icon_path, effective category id, total seconds,
// latest event end (text or NULL).
Result<DetectedApp> map_detected_app_row(const Row& row);

// NULL or a text that is not RFC 3339 → absent.
std::optional<DateTime> parse_optional_datetime(const std::optional<std::string>& text);
// Adds `key` with the JSON form of the date-time, or null.
void write_optional_datetime_field(Json& object, std::string key,
                                   const std::optional<DateTime>& value);

}  // namespace dw
