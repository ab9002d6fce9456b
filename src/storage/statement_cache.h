#pragma once
// Compiled statements kept by SQL text for reuse. The tracker runs the same few statements every
// two seconds, and compiling one that fires triggers costs several times what running it does.
// Guarded by the connection lock, like the connection itself.

#include <sqlite3.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dw {

class StatementCache {
 public:
  // The idle statements of one SQL text.
  using Slot = std::vector<sqlite3_stmt*>;

  StatementCache() = default;
  ~StatementCache() { clear(); }
  StatementCache(const StatementCache&) = delete;
  StatementCache& operator=(const StatementCache&) = delete;

  // The slot for `sql`, made on first use; null once the cache holds as many texts as it keeps
  // (statements of texts built at run time then are not kept).
  Slot* slot(std::string_view sql);
  // Takes an idle statement of the slot, or null.
  static sqlite3_stmt* take(Slot* slot);
  // Keeps `stmt`, reset and unbound, for the next use of its text; finalizes it when its slot is
  // full or there is none.
  static void give_back(Slot* slot, sqlite3_stmt* stmt);
  // Finalizes every idle statement (before the connection closes).
  void clear();

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, Slot, Hash, std::equal_to<>> slots_;
};

}  // namespace dw
