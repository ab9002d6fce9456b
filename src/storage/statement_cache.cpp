#include "storage/statement_cache.h"

namespace dw {

namespace {
// Bounds for texts built at run time (lists of placeholders) and for nested uses of one text.
constexpr size_t kMaxTexts = 256;
constexpr size_t kMaxIdlePerText = 4;
}  // namespace

StatementCache::Slot* StatementCache::slot(std::string_view sql) {
  if (auto it = slots_.find(sql); it != slots_.end()) return &it->second;
  if (slots_.size() >= kMaxTexts) return nullptr;
  return &slots_.emplace(std::string(sql), Slot{}).first->second;
}

sqlite3_stmt* StatementCache::take(Slot* slot) {
  if (!slot || slot->empty()) return nullptr;
  sqlite3_stmt* stmt = slot->back();
  slot->pop_back();
  return stmt;
}

void StatementCache::give_back(Slot* slot, sqlite3_stmt* stmt) {
  if (!stmt) return;
  if (!slot || slot->size() >= kMaxIdlePerText) {
    sqlite3_finalize(stmt);
    return;
  }
  // A statement left mid-way holds a read of the database open until it is reset.
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  slot->push_back(stmt);
}

void StatementCache::clear() {
  for (auto& [sql, slot] : slots_) {
    for (sqlite3_stmt* stmt : slot) sqlite3_finalize(stmt);
  }
  slots_.clear();
}

}  // namespace dw
