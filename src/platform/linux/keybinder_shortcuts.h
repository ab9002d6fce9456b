#pragma once
// The global shortcut through keybinder. keybinder reports presses only, and the X server
// repeats them while the key is held: one press is reported until the key is let go.

#include <functional>
#include <string>

#include "platform/platform.h"

namespace dw::desktop {

class MainQueue;

class KeybinderShortcuts final : public GlobalShortcuts {
 public:
  explicit KeybinderShortcuts(MainQueue& main) : main_(main) {}

  // keybinder_init with raw (not cooked) accelerators; main thread, after gtk_init.
  void start();

  Result<void> register_shortcut(std::string_view accelerator,
                                 std::function<void(ShortcutState)> handler) override;

 private:
  Result<void> bind(const std::string& accelerator, std::function<void(ShortcutState)> handler);
  static void on_press(const char* keystring, void* self);
  static int poll_release(void* self);

  MainQueue& main_;
  bool started_ = false;
  std::string bound_;  // GTK form
  std::function<void(ShortcutState)> handler_;
  unsigned keycode_ = 0;
  bool held_ = false;
};

}  // namespace dw::desktop
