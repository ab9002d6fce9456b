#include "reports/rules.h"

#include <vector>

#include "core/unicode_lower.h"
#include "storage/statement.h"

namespace dw {

namespace {

std::optional<std::string> stored_category(const Rule& rule) {
  if (rule.category_id.empty()) return std::nullopt;
  return rule.category_id;
}

}  // namespace

Result<void> add_rule(Database& db, const Rule& rule) {
  auto conn = db.lock();
  DW_CHECK(execute(conn,
                   "INSERT INTO rules (rule_id, match_type, pattern, category_id, "
                   "productivity_score, enabled) VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                   rule.rule_id, match_type_text(rule.match_type), rule.pattern,
                   stored_category(rule), rule.productivity_score, rule.enabled));
  return {};
}

Result<void> update_rule(Database& db, const Rule& rule) {
  auto conn = db.lock();
  DW_CHECK(execute(conn,
                   "UPDATE rules SET match_type = ?2, pattern = ?3, category_id = ?4, "
                   "productivity_score = ?5, enabled = ?6 WHERE rule_id = ?1",
                   rule.rule_id, match_type_text(rule.match_type), rule.pattern,
                   stored_category(rule), rule.productivity_score, rule.enabled));
  return {};
}

Result<void> delete_rule(Database& db, std::string_view rule_id) {
  auto conn = db.lock();
  DW_CHECK(execute(conn, "DELETE FROM rules WHERE rule_id = ?1", rule_id));
  return {};
}

Result<bool> is_distraction(Database& db, std::string_view app_id,
                            const std::optional<std::string>& domain) {
  std::vector<Rule> rules;
  {
    auto conn = db.lock();
    DW_TRY(rules, query_skip(conn,
                             "SELECT rule_id, match_type, pattern, category_id, "
                             "productivity_score, enabled FROM rules "
                             "WHERE enabled = 1 AND productivity_score <= -1.0 ORDER BY rule_id",
                             map_rule_row));
  }
  const std::string app = unicode_lower(app_id);
  const std::optional<std::string> site =
      domain ? std::optional<std::string>(unicode_lower(*domain)) : std::nullopt;
  for (const Rule& rule : rules) {
    const std::string pattern = unicode_lower(rule.pattern);
    switch (rule.match_type) {
      case MatchType::Process:
        if (app.find(pattern) != std::string::npos) return true;
        break;
      case MatchType::Domain:
        if (site && site->find(pattern) != std::string::npos) return true;
        break;
      case MatchType::Title:
        break;
    }
  }
  return false;
}

}  // namespace dw
