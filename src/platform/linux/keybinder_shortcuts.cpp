#include "platform/linux/keybinder_shortcuts.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <keybinder.h>

#include "platform/linux/accelerator.h"
#include "platform/linux/main_queue.h"
#include "platform/linux/services/service_errors.h"

namespace dw::desktop {

namespace {

constexpr unsigned kReleasePollMs = 40;

Display* gdk_xdisplay() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return nullptr;
  return gdk_x11_display_get_xdisplay(display);
}

bool key_down(Display* display, unsigned keycode) {
  char keys[32] = {};
  XQueryKeymap(display, keys);
  return keycode < 256 && (keys[keycode / 8] & (1 << (keycode % 8))) != 0;
}

}  // namespace

Result<std::string> canonical_shortcut(std::string_view accelerator) {
  auto text = gtk_accelerator_text(accelerator);
  if (!text.ok()) return service_error(kBadAccelerator);
  guint keyval = 0;
  GdkModifierType modifiers{};
  gtk_accelerator_parse(text->c_str(), &keyval, &modifiers);
  if (keyval == 0) return service_error(kBadAccelerator);
  gchar* name = gtk_accelerator_name(gdk_keyval_to_lower(keyval), modifiers);
  std::string out = name != nullptr ? name : "";
  g_free(name);
  return out;
}

KeybinderShortcuts::~KeybinderShortcuts() {
  if (program_) unbind(std::move(program_));
  while (!page_.empty()) {
    auto node = page_.extract(page_.begin());
    unbind(std::move(node.mapped()));
  }
}

void KeybinderShortcuts::start() {
  if (started_) return;
  keybinder_init();
  keybinder_set_use_cooked_accelerators(FALSE);
  started_ = true;
}

Result<void> KeybinderShortcuts::register_shortcut(std::string_view accelerator,
                                                   std::function<void(ShortcutState)> handler) {
  auto text = gtk_accelerator_text(accelerator);
  if (!text.ok()) return std::move(text).take_error();
  if (main_.on_main_thread()) return bind_program(*text, std::move(handler));
  return main_.post([this, gtk = *text, handler = std::move(handler)]() mutable {
    (void)bind_program(gtk, std::move(handler));
  });
}

Result<void> KeybinderShortcuts::bind_program(const std::string& accelerator,
                                              std::function<void(ShortcutState)> handler) {
  if (program_) unbind(std::move(program_));
  DW_TRY(program_, bind(accelerator, std::move(handler)));
  return ok();
}

Result<void> KeybinderShortcuts::add_shortcut(std::string_view accelerator,
                                              std::function<void(ShortcutState)> handler) {
  DW_TRY(std::string name, canonical_shortcut(accelerator));
  if (program_) {
    DW_TRY(std::string own, canonical_shortcut(program_->accelerator));
    if (own == name) return service_error(kShortcutReserved);
  }
  if (page_.contains(name)) return service_error(kShortcutRegistered);
  auto binding = bind(name, std::move(handler));
  if (!binding.ok()) return service_error(kShortcutTaken);
  page_.emplace(std::move(name), std::move(*binding));
  return ok();
}

Result<void> KeybinderShortcuts::remove_shortcut(std::string_view accelerator) {
  DW_TRY(std::string name, canonical_shortcut(accelerator));
  if (program_) {
    DW_TRY(std::string own, canonical_shortcut(program_->accelerator));
    if (own == name) return service_error(kShortcutReserved);
  }
  auto found = page_.find(name);
  if (found == page_.end()) return service_error(kShortcutNotRegistered);
  auto node = page_.extract(found);
  unbind(std::move(node.mapped()));
  return ok();
}

Result<std::unique_ptr<KeybinderShortcuts::Binding>> KeybinderShortcuts::bind(
    const std::string& accelerator, std::function<void(ShortcutState)> handler) {
  if (!started_) return make_error("the global shortcut service is not running");
  auto binding = std::make_unique<Binding>();
  binding->owner = this;
  binding->accelerator = accelerator;
  binding->handler = std::move(handler);
  if (!keybinder_bind(accelerator.c_str(), &KeybinderShortcuts::on_press, binding.get())) {
    return make_error("the shortcut " + accelerator + " is taken by another application");
  }
  guint keyval = 0;
  GdkModifierType modifiers{};
  gtk_accelerator_parse(accelerator.c_str(), &keyval, &modifiers);
  Display* display = gdk_xdisplay();
  binding->keycode = display != nullptr ? XKeysymToKeycode(display, keyval) : 0;
  return binding;
}

void KeybinderShortcuts::unbind(std::unique_ptr<Binding> binding) {
  keybinder_unbind(binding->accelerator.c_str(), &KeybinderShortcuts::on_press);
  if (binding->release_poll != 0) g_source_remove(binding->release_poll);
}

void KeybinderShortcuts::on_press(const char*, void* data) {
  auto* binding = static_cast<Binding*>(data);
  if (binding->held || !binding->handler) return;  // auto-repeat of a held key
  binding->held = true;
  binding->handler(ShortcutState::kPressed);
  binding->release_poll = g_timeout_add(kReleasePollMs, &KeybinderShortcuts::poll_release, binding);
}

int KeybinderShortcuts::poll_release(void* data) {
  auto* binding = static_cast<Binding*>(data);
  Display* display = gdk_xdisplay();
  if (display != nullptr && binding->keycode != 0 && key_down(display, binding->keycode)) {
    return G_SOURCE_CONTINUE;
  }
  binding->held = false;
  binding->release_poll = 0;
  if (binding->handler) binding->handler(ShortcutState::kReleased);
  return G_SOURCE_REMOVE;
}

}  // namespace dw::desktop
