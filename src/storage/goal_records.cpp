#include "storage/goal_records.h"

#include <utility>

#include "core/json_decode.h"
#include "storage/enum_text.h"
#include "storage/record_json.h"

namespace dw {

std::string_view goal_type_text(GoalType value) {
  return kGoalTypeNames[static_cast<size_t>(value)];
}

Result<void> decode(const Json& v, GoalType& out) {
  DW_TRY(size_t index, decode_enum(v, kGoalTypeNames));
  out = static_cast<GoalType>(index);
  return {};
}

Result<GoalType> read_goal_type(const Json& v) {
  GoalType out{};
  DW_CHECK(decode(v, out));
  return out;
}

Json write_goal_type(GoalType value) { return Json(goal_type_text(value)); }

void write_goal_type_field(Json& object, GoalType value) {
  object.add("goalType", write_goal_type(value));
}

int identify_goal_field(std::string_view key) { return field_position(key, kGoalFields); }

int identify_goal_progress_field(std::string_view key) {
  return field_position(key, kGoalProgressFields);
}

Json to_json(const Goal& g) {
  Json out = Json::object();
  out.add("goalId", g.goal_id);
  write_goal_type_field(out, g.goal_type);
  out.add("name", g.name);
  out.add("targetValue", g.target_value);
  out.add("targetUnit", g.target_unit);
  out.add("categoryId", g.category_id);
  out.add("isLimit", g.is_limit);
  out.add("enabled", g.enabled);
  out.add("createdAt", json_time(g.created_at));
  out.add("updatedAt", json_time(g.updated_at));
  return out;
}

Json to_json(const GoalProgress& p) {
  Json out = Json::object();
  if (p.id) out.add("id", *p.id);
  out.add("goalId", p.goal_id);
  out.add("date", p.date);
  out.add("currentValue", p.current_value);
  out.add("targetValue", p.target_value);
  out.add("completed", p.completed);
  out.add("completedAt", json_time(p.completed_at));
  return out;
}

Json to_json(const GoalWithProgress& item) {
  Json out = to_json(item.goal);
  out.add("progress", item.progress ? to_json(*item.progress) : Json());
  return out;
}

Json write_goals_with_progress_json(const std::vector<GoalWithProgress>& items) {
  return json_array_of(items);
}

Result<void> decode(const Json& v, Goal& out) {
  Goal read;
  DW_CHECK(RecordReader("Goal")
               .required("goalId", read.goal_id)
               .required("goalType", read.goal_type)
               .required("name", read.name)
               .required("targetValue", read.target_value)
               .required("targetUnit", read.target_unit)
               .optional("categoryId", read.category_id)
               .required("isLimit", read.is_limit)
               .required("enabled", read.enabled)
               .required("createdAt", read.created_at)
               .required("updatedAt", read.updated_at)
               .read(v));
  out = std::move(read);
  return {};
}

Result<void> decode(const Json& v, GoalProgress& out) {
  GoalProgress read;
  DW_CHECK(RecordReader("GoalProgress")
               .optional("id", read.id)
               .required("goalId", read.goal_id)
               .required("date", read.date)
               .required("currentValue", read.current_value)
               .required("targetValue", read.target_value)
               .required("completed", read.completed)
               .optional("completedAt", read.completed_at)
               .read(v));
  out = std::move(read);
  return {};
}

Result<Goal> map_goal_row(const Row& row, const DateTime& now) {
  Goal g;
  DW_TRY(g.goal_id, row.text(0));
  DW_TRY(std::string type, row.text(1));
  g.goal_type = static_cast<GoalType>(match_enum_exact(type, kGoalTypeNames).value_or(0));
  DW_TRY(g.name, row.text(2));
  DW_TRY(g.target_value, row.i64(3));
  DW_TRY(g.target_unit, row.text(4));
  DW_TRY(g.category_id, row.opt_text(5));
  DW_TRY(g.is_limit, row.flag(6));
  DW_TRY(g.enabled, row.flag(7));
  DW_TRY(g.created_at, row.datetime(8, now));
  DW_TRY(g.updated_at, row.datetime(9, now));
  return g;
}

Result<GoalProgress> map_goal_progress_row(const Row& row) {
  GoalProgress p;
  DW_TRY(p.id, row.opt_text(0));
  DW_TRY(p.goal_id, row.text(1));
  DW_TRY(p.date, row.text(2));
  DW_TRY(p.current_value, row.i64(3));
  DW_TRY(p.target_value, row.i64(4));
  DW_TRY(p.completed, row.flag(5));
  DW_TRY(p.completed_at, row.opt_datetime(6));
  return p;
}

}  // namespace dw
