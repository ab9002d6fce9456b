#include "storage/checkin_records.h"

#include <utility>

#include "core/json_decode.h"
#include "storage/enum_text.h"
#include "storage/record_json.h"

namespace dw {

std::string_view check_in_tier_text(CheckInTier value) {
  return kCheckInTierNames[static_cast<size_t>(value)];
}

Result<void> decode(const Json& v, CheckInTier& out) {
  DW_TRY(size_t index, decode_enum(v, kCheckInTierNames));
  out = static_cast<CheckInTier>(index);
  return {};
}

Result<std::optional<CheckInTier>> read_check_in_tier(const Json& v) {
  std::optional<CheckInTier> out;
  DW_CHECK(decode(v, out));
  return out;
}

std::optional<CheckInTier> parse_check_in_tier_text(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  auto index = match_enum_json(*text, kCheckInTierNames);
  if (!index) return std::nullopt;
  return static_cast<CheckInTier>(*index);
}

int identify_check_in_field(std::string_view key) { return field_position(key, kCheckInFields); }
int identify_streak_field(std::string_view key) { return field_position(key, kStreakFields); }

std::string write_i32_list(const std::vector<int32_t>& values) {
  std::string out = "[";
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out += ',';
    out += std::to_string(values[i]);
  }
  out += ']';
  return out;
}

Result<std::vector<int32_t>> json_to_i32_list(const Json& v) {
  std::vector<int32_t> out;
  DW_CHECK(decode(v, out));
  return out;
}

Result<std::vector<int32_t>> parse_i32_list_text(std::string_view text) {
  DW_TRY(Json parsed, parse_json(text));
  return json_to_i32_list(parsed);
}

namespace {

Json i32_array(const std::vector<int32_t>& values) {
  Json out = Json::array();
  for (int32_t v : values) out.push_back(v);
  return out;
}

Json tier_json(const std::optional<CheckInTier>& tier) {
  return tier ? Json(check_in_tier_text(*tier)) : Json();
}

}  // namespace

Json to_json(const CheckIn& c) {
  Json out = Json::object();
  out.add("date", c.date);
  out.add("activeSec", c.active_sec);
  out.add("focusSec", c.focus_sec);
  out.add("efficiency", c.efficiency);
  out.add("isValid", c.is_valid);
  out.add("isMakeup", c.is_makeup);
  out.add("createdAt", json_time(c.created_at));
  out.add("tier", tier_json(c.tier));
  out.add("basePoints", c.base_points);
  out.add("bonusMultiplier", c.bonus_multiplier);
  out.add("totalPoints", c.total_points);
  return out;
}

Json to_json(const Streak& s) {
  Json out = Json::object();
  out.add("streakId", s.streak_id);
  out.add("startDate", s.start_date);
  out.add("endDate", s.end_date);
  out.add("length", s.length);
  out.add("isCurrent", s.is_current);
  out.add("rewardsClaimed", i32_array(s.rewards_claimed));
  return out;
}

Json to_json(const StreakMilestone& m) {
  return Json::object(
      {{"days", m.days}, {"reward", m.reward}, {"daysRemaining", m.days_remaining}});
}

Json to_json(const CheckInStats& s) {
  Json out = Json::object();
  out.add("currentStreak", s.current_streak);
  out.add("longestStreak", s.longest_streak);
  out.add("totalCheckIns", s.total_check_ins);
  out.add("todayCheckedIn", s.today_checked_in);
  out.add("recentCheckIns", write_check_ins_json(s.recent_check_ins));
  out.add("protectionShields", s.protection_shields);
  out.add("nextMilestone", s.next_milestone ? to_json(*s.next_milestone) : Json());
  return out;
}

Json to_json(const ShieldUsage& u) {
  return Json::object({{"date", u.date}, {"usedAt", u.used_at}});
}

Json write_check_ins_json(const std::vector<CheckIn>& check_ins) {
  return json_array_of(check_ins);
}

Result<void> decode(const Json& v, CheckIn& out) {
  CheckIn read;
  DW_CHECK(RecordReader("CheckIn")
               .required("date", read.date)
               .required("activeSec", read.active_sec)
               .required("focusSec", read.focus_sec)
               .required("efficiency", read.efficiency)
               .required("isValid", read.is_valid)
               .required("isMakeup", read.is_makeup)
               .required("createdAt", read.created_at)
               .optional("tier", read.tier)
               .optional("basePoints", read.base_points)
               .optional("bonusMultiplier", read.bonus_multiplier)
               .optional("totalPoints", read.total_points)
               .read(v));
  out = std::move(read);
  return {};
}

Result<void> decode(const Json& v, Streak& out) {
  Streak read;
  DW_CHECK(RecordReader("Streak")
               .required("streakId", read.streak_id)
               .required("startDate", read.start_date)
               .optional("endDate", read.end_date)
               .required("length", read.length)
               .required("isCurrent", read.is_current)
               .required("rewardsClaimed", read.rewards_claimed)
               .read(v));
  out = std::move(read);
  return {};
}

Result<CheckIn> map_check_in_row(const Row& row, const DateTime& now) {
  CheckIn c;
  DW_TRY(c.date, row.text(0));
  DW_TRY(c.active_sec, row.i64(1));
  DW_TRY(c.focus_sec, row.i64(2));
  DW_TRY(c.efficiency, row.real(3));
  DW_TRY(c.is_valid, row.flag(4));
  DW_TRY(c.is_makeup, row.flag(5));
  DW_TRY(c.created_at, row.datetime(6, now));
  DW_TRY(std::optional<std::string> tier, row.opt_text(7));
  c.tier = parse_check_in_tier_text(tier);
  DW_TRY(c.base_points, row.opt_i32(8));
  DW_TRY(c.bonus_multiplier, row.opt_real(9));
  DW_TRY(c.total_points, row.opt_i32(10));
  return c;
}

Result<Streak> map_streak_row(const Row& row) {
  Streak s;
  DW_TRY(s.streak_id, row.text(0));
  DW_TRY(s.start_date, row.text(1));
  DW_TRY(s.end_date, row.opt_text(2));
  DW_TRY(s.length, row.i32(3));
  DW_TRY(s.is_current, row.flag(4));
  DW_TRY(s.rewards_claimed, row.int_list(5));
  return s;
}

Result<ShieldUsage> map_shield_usage_row(const Row& row) {
  ShieldUsage u;
  DW_TRY(u.date, row.text(0));
  DW_TRY(u.used_at, row.text(1));
  return u;
}

}  // namespace dw
