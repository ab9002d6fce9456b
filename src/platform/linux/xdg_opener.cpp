#include "platform/linux/xdg_opener.h"

#include <glib.h>

#include <string>

namespace dw::desktop {

Result<void> XdgOpener::open_target(std::string_view target) {
  // xdg-open takes no "--": a leading dash would be read as one of its options.
  if (target.empty() || target.front() == '-') return make_error("not a target to open");
  std::string owned(target);
  char program[] = "xdg-open";
  char* argv[] = {program, owned.data(), nullptr};
  GError* error = nullptr;
  // Without G_SPAWN_DO_NOT_REAP_CHILD GLib forks twice, so no zombie is left behind.
  const gboolean started =
      g_spawn_async(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, &error);
  if (started) return ok();
  std::string text = error != nullptr ? error->message : "xdg-open could not be started";
  g_clear_error(&error);
  return make_error(std::move(text));
}

}  // namespace dw::desktop
