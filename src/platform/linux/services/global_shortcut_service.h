#pragma once
// Global shortcuts for the page, through the same keybinder backend as the program's own
// Super+Shift+F, which the page can neither take nor remove. A press and its release reach the
// page as the event "dw://shortcut". Main thread.

#include "platform/linux/services/operation.h"

namespace dw::desktop {

class EventsService;
class KeybinderShortcuts;

class GlobalShortcutService {
 public:
  GlobalShortcutService(KeybinderShortcuts& shortcuts, EventsService& events)
      : shortcuts_(shortcuts), events_(events) {}

  void add_to(OperationTable& table);

 private:
  KeybinderShortcuts& shortcuts_;
  EventsService& events_;
};

}  // namespace dw::desktop
