#pragma once
// The application shell on GTK: builds the window and its page from the application context,
// runs the setup routine and the main loop, and reports run events.

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "config/app_context.h"
#include "platform/platform.h"

typedef struct _GMainLoop GMainLoop;

namespace dw::desktop {

class CommandBridge;
class GtkMainWindow;
class KeybinderShortcuts;
class LibnotifyNotifications;
class MainQueue;
class OperationRouter;
class ShellServices;
class SingleInstance;

struct ShellParts {
  MainQueue& main;
  GtkMainWindow& window;
  KeybinderShortcuts& shortcuts;
  Paths& paths;
  SingleInstance* instance;  // null: every start runs on its own
  std::vector<std::string> autostart_args;
  // What the page's services share with the program's own.
  Autostart& autostart;
  Opener& opener;
  LibnotifyNotifications& notifications;
  std::filesystem::path icon_dir;  // tray icon files of the page's tray icons
};

class GtkShell final : public Shell {
 public:
  explicit GtkShell(ShellParts parts);
  ~GtkShell() override;

  Result<int> run_event_loop(AppContext context, ShellHooks hooks) override;
  void request_exit(std::optional<int32_t> code) override;

 private:
  void deliver(const RunEvent& event);
  static int on_signal(void* self);

  ShellParts parts_;
  std::optional<AppContext> context_;  // from the start of the loop on
  ShellHooks hooks_;
  std::unique_ptr<CommandBridge> bridge_;
  std::unique_ptr<ShellServices> services_;
  std::unique_ptr<OperationRouter> router_;
  GMainLoop* loop_ = nullptr;
  bool running_ = false;
  bool exiting_ = false;
  std::optional<int32_t> exit_code_;
};

}  // namespace dw::desktop
