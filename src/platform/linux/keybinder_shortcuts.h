#pragma once
// Global shortcuts through keybinder: the program's own, and those the page adds beside it.
// keybinder reports presses only, and the X server repeats them while the key is held: one press
// is reported until the key is let go.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/platform.h"

namespace dw::desktop {

class MainQueue;

class KeybinderShortcuts final : public GlobalShortcuts {
 public:
  explicit KeybinderShortcuts(MainQueue& main) : main_(main) {}
  ~KeybinderShortcuts() override;

  // keybinder_init with raw (not cooked) accelerators; main thread, after gtk_init.
  void start();

  // The program's own shortcut; a second call replaces the first.
  Result<void> register_shortcut(std::string_view accelerator,
                                 std::function<void(ShortcutState)> handler) override;

  // Main thread. A shortcut of the page's; never the program's own.
  Result<void> add_shortcut(std::string_view accelerator,
                            std::function<void(ShortcutState)> handler);
  Result<void> remove_shortcut(std::string_view accelerator);

 private:
  struct Binding {
    KeybinderShortcuts* owner = nullptr;
    std::string accelerator;  // GTK form, as bound
    std::function<void(ShortcutState)> handler;
    unsigned keycode = 0;
    bool held = false;
    unsigned release_poll = 0;  // the source that waits for the key's release
  };

  Result<std::unique_ptr<Binding>> bind(const std::string& accelerator,
                                        std::function<void(ShortcutState)> handler);
  void unbind(std::unique_ptr<Binding> binding);
  Result<void> bind_program(const std::string& accelerator,
                            std::function<void(ShortcutState)> handler);
  static void on_press(const char* keystring, void* binding);
  static int poll_release(void* binding);

  MainQueue& main_;
  bool started_ = false;
  std::unique_ptr<Binding> program_;
  std::map<std::string, std::unique_ptr<Binding>, std::less<>> page_;  // by canonical name
};

// The canonical GTK name of a shortcut ("<Shift><Super>f"), or an error for a text that names
// none; two texts of the same keys give the same name.
Result<std::string> canonical_shortcut(std::string_view accelerator);

}  // namespace dw::desktop
