#include "gamification/level_table.h"

namespace dw {

namespace {

constexpr std::array<int64_t, 10> kThresholds = {0,    100,  300,  600,  1000,
                                                 1500, 2200, 3000, 4000, 5500};
// The top level has no next threshold; the bar keeps moving toward this total.
constexpr int64_t kTopLevelGoal = 7500;

}  // namespace

std::vector<LevelInfo> level_table() {
  return {
      {1, "新手", kThresholds[0], {}},
      {2, "入门者", kThresholds[1], {"解锁自定义头像"}},
      {3, "学徒", kThresholds[2], {"解锁基础主题"}},
      {4, "实践者", kThresholds[3], {"解锁统计徽章展示"}},
      {5, "专注者", kThresholds[4], {"解锁高级主题"}},
      {6, "修行者", kThresholds[5], {"解锁自定义提醒音"}},
      {7, "大师", kThresholds[6], {"解锁排行榜匿名显示"}},
      {8, "宗师", kThresholds[7], {"解锁专属头像框"}},
      {9, "传说", kThresholds[8], {"解锁所有主题"}},
      {10, "神话", kThresholds[9], {}},
  };
}

Json level_infos_json() {
  Json out = Json::array();
  for (const LevelInfo& info : level_table()) {
    Json privileges = Json::array();
    for (std::string_view p : info.privileges) privileges.push_back(Json(p));
    Json item = Json::object();
    item.add("level", info.level);
    item.add("name", Json(info.name));
    item.add("minPoints", info.min_points);
    item.add("privileges", std::move(privileges));
    out.push_back(std::move(item));
  }
  return out;
}

LevelPosition level_for_total(int64_t total) {
  for (size_t k = kThresholds.size(); k-- > 0;) {
    if (kThresholds[k] > total) continue;
    const int64_t next = k + 1 < kThresholds.size() ? kThresholds[k + 1] : kTopLevelGoal;
    // total >= 0 here, so the difference cannot overflow.
    return {static_cast<int32_t>(k + 1), next - total};
  }
  return {1, 100};
}

}  // namespace dw
