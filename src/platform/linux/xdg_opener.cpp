#include "platform/linux/xdg_opener.h"

#include <glib.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/linux/background_cost.h"
#include "platform/linux/settings_panes.h"

namespace dw::desktop {

namespace {

// Starts a program found on the search path without waiting for it.
Result<void> spawn_detached(std::vector<std::string> argv) {
  std::vector<char*> args;
  for (std::string& arg : argv) args.push_back(arg.data());
  args.push_back(nullptr);
  std::vector<std::string> environment = environment_for_children();
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  GError* error = nullptr;
  // Without G_SPAWN_DO_NOT_REAP_CHILD GLib forks twice, so no zombie is left behind.
  const gboolean started = g_spawn_async(nullptr, args.data(), envp.data(), G_SPAWN_SEARCH_PATH,
                                         nullptr, nullptr, nullptr, &error);
  if (started) return ok();
  std::string text = error != nullptr ? error->message : argv[0] + " could not be started";
  g_clear_error(&error);
  return make_error(std::move(text));
}

}  // namespace

Result<void> XdgOpener::open_target(std::string_view target) {
  // xdg-open takes no "--": a leading dash would be read as one of its options. An argument ends
  // at a NUL: what follows one would open another target than the one checked.
  if (target.empty() || target.front() == '-' || target.find('\0') != std::string_view::npos) {
    return make_error("not a target to open");
  }
  return spawn_detached({"xdg-open", std::string(target)});
}

Result<void> XdgOpener::open_settings_pane(SettingsPane pane) {
  const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
  auto command = settings_pane_command(desktop != nullptr ? desktop : "", pane);
  if (!command) return make_error("this desktop has no settings pane for it");
  return spawn_detached(std::move(*command));
}

}  // namespace dw::desktop
