#pragma once
// Free key/value texts kept for the web page in the settings table. The key "main" is not
// reserved: it is the typed settings' row, and writing it here replaces them.

#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"
#include "storage/database.h"

namespace dw {

// Absent when the key has no row.
Result<std::optional<std::string>> get_kv_setting(Database& db, std::string_view key);
// Inserts the key or replaces its value.
Result<void> set_kv_setting(Database& db, std::string_view key, std::string_view value);

}  // namespace dw
