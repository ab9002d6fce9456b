#pragma once
// The in-memory state of activity tracking. Only what start-up sets so far; the tracking code
// grows it.

#include <filesystem>

#include "storage/database.h"

namespace dw {

class Platform;

struct Tracker {
  Platform* platform = nullptr;  // the running application's desktop
  std::filesystem::path app_data_dir;
  DatabasePtr db;
  bool running = false;
};

}  // namespace dw
