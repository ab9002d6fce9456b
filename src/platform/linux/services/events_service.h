#pragma once
// Events between the page and the shell: what the page emits reaches every listener of the page
// (those of the program's own events too), and the shell's services deliver their events
// ("dw://menu", "dw://shortcut") the same way. Listeners themselves live in the page; the shell
// hands out their ids.

#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include "platform/linux/services/operation.h"

namespace dw::desktop {

// Names of the events the shell's services send; the page cannot emit them.
inline constexpr std::string_view kShellEventPrefix = "dw://";
inline constexpr std::string_view kMenuEvent = "dw://menu";
inline constexpr std::string_view kShortcutEvent = "dw://shortcut";

using DeliverEvent = std::function<Result<void>(std::string_view name, const Json& payload)>;

class EventsService {
 public:
  // `deliver` hands an event to the page of the main window, whose label is `window_label`.
  EventsService(DeliverEvent deliver, std::string window_label)
      : deliver_(std::move(deliver)), window_label_(std::move(window_label)) {}

  // Any thread.
  Result<void> deliver(std::string_view name, const Json& payload) const {
    return deliver_(name, payload);
  }
  Result<uint32_t> listen(const CommandArgs& args);
  Result<Json> unlisten(const CommandArgs& args);

  void add_to(OperationTable& table);

 private:
  Result<Json> emit(const CommandArgs& args, bool to_target);

  DeliverEvent deliver_;
  const std::string window_label_;
  std::mutex mutex_;
  uint32_t next_id_ = 1;
  std::set<std::pair<std::string, uint32_t>, std::less<>> listeners_;
};

// Letters, digits and "-", "/", ":", "_"; not empty.
bool valid_event_name(std::string_view name);

}  // namespace dw::desktop
