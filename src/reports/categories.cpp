#include "reports/categories.h"

#include <cstdint>
#include <optional>

#include "storage/category_choice.h"
#include "storage/statement.h"

namespace dw {

Result<std::vector<Category>> list_categories(Database& db) {
  auto conn = db.lock();
  return query_skip(conn,
                    "SELECT category_id, name, color, score_default, icon, description, "
                    "is_custom, sort_order FROM categories ORDER BY sort_order, name",
                    map_category_row);
}

Result<void> add_category(Database& db, const Category& c) {
  auto conn = db.lock();
  DW_CHECK(execute(conn,
                   "INSERT INTO categories (category_id, name, color, score_default, icon, "
                   "description, is_custom, sort_order) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
                   c.category_id, c.name, c.color, c.score_default, c.icon, c.description,
                   c.is_custom, static_cast<int64_t>(c.sort_order)));
  return {};
}

Result<void> update_category(Database& db, const Category& c) {
  auto conn = db.lock();
  DW_CHECK(execute(conn,
                   "UPDATE categories SET name = ?2, color = ?3, score_default = ?4, icon = ?5, "
                   "description = ?6, sort_order = ?7 WHERE category_id = ?1",
                   c.category_id, c.name, c.color, c.score_default, c.icon, c.description,
                   static_cast<int64_t>(c.sort_order)));
  return {};
}

Result<void> delete_category(Database& db, std::string_view category_id) {
  auto conn = db.lock();
  DW_TRY(Transaction tx, Transaction::begin(conn));
  DW_TRY(std::optional<int64_t> is_custom,
         query_optional(conn, "SELECT is_custom FROM categories WHERE category_id = ?1", read_i64,
                        category_id));
  if (is_custom != 1) return {};
  DW_CHECK(execute(conn, "UPDATE user_app_categories SET category_id = ?2 WHERE category_id = ?1",
                   category_id, kFallbackCategoryId));
  DW_CHECK(execute(conn, "DELETE FROM categories WHERE category_id = ?1 AND is_custom = 1",
                   category_id));
  return tx.commit();
}

}  // namespace dw
