#pragma once
// The shared handles the tray's handlers and its title task keep: copies of the state's fields,
// so they never need the state itself.

#include <memory>
#include <optional>

#include "commands/app_state.h"
#include "commands/tray_state.h"
#include "core/clock.h"
#include "core/rw_locked.h"
#include "platform/platform.h"
#include "storage/database.h"

namespace dw {

struct TrayHandles {
  DatabasePtr db;
  std::shared_ptr<RwLocked<TrayLabels>> labels;
  std::shared_ptr<RwLocked<std::optional<TrayItems>>> items;
  std::shared_ptr<RwLocked<TrayUser>> user;
  Platform* platform = nullptr;  // outlives the handles
  Clock* clock = nullptr;
};

inline TrayHandles tray_handles(AppState& state) {
  return TrayHandles{
      .db = state.db,
      .labels = state.tray_labels,
      .items = state.tray_items,
      .user = state.tray_user,
      .platform = &state.platform,
      .clock = &state.clock,
  };
}

}  // namespace dw
