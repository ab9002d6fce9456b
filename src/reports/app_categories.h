#pragma once
// The user's category per application, and the list of every application seen with the
// category it falls in, its recorded time and its last use.

#include <optional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/result.h"
#include "storage/classification_records.h"
#include "storage/database.h"

namespace dw {

// Creates or replaces the application's override; a replaced one keeps its creation time.
Result<void> set_app_category(Database& db, const Clock& clock, const std::string& app_id,
                              const std::string& category_id,
                              const std::optional<std::string>& custom_name);
Result<std::vector<UserAppCategory>> list_user_app_categories(Database& db);
// Every known application, most recorded time (idle included) first.
Result<std::vector<DetectedApp>> list_detected_apps(Database& db);

}  // namespace dw
