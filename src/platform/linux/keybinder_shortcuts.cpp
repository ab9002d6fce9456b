#include "platform/linux/keybinder_shortcuts.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <keybinder.h>

#include "platform/linux/accelerator.h"
#include "platform/linux/main_queue.h"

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
  if (main_.on_main_thread()) return bind(*text, std::move(handler));
  return main_.post([this, gtk = *text, handler = std::move(handler)]() mutable {
    (void)bind(gtk, std::move(handler));
  });
}

Result<void> KeybinderShortcuts::bind(const std::string& accelerator,
                                      std::function<void(ShortcutState)> handler) {
  if (!started_) return make_error("the global shortcut service is not running");
  if (!bound_.empty()) keybinder_unbind_all(bound_.c_str());
  bound_.clear();
  handler_ = nullptr;
  if (!keybinder_bind(accelerator.c_str(), &KeybinderShortcuts::on_press, this)) {
    return make_error("the shortcut " + accelerator + " is taken by another application");
  }
  guint keyval = 0;
  GdkModifierType modifiers{};
  gtk_accelerator_parse(accelerator.c_str(), &keyval, &modifiers);
  Display* display = gdk_xdisplay();
  keycode_ = display != nullptr ? XKeysymToKeycode(display, keyval) : 0;
  bound_ = accelerator;
  handler_ = std::move(handler);
  return ok();
}

void KeybinderShortcuts::on_press(const char*, void* data) {
  auto* self = static_cast<KeybinderShortcuts*>(data);
  if (self->held_ || !self->handler_) return;  // auto-repeat of a held key
  self->held_ = true;
  self->handler_(ShortcutState::kPressed);
  g_timeout_add(kReleasePollMs, &KeybinderShortcuts::poll_release, self);
}

int KeybinderShortcuts::poll_release(void* data) {
  auto* self = static_cast<KeybinderShortcuts*>(data);
  Display* display = gdk_xdisplay();
  if (display != nullptr && self->keycode_ != 0 && key_down(display, self->keycode_)) {
    return G_SOURCE_CONTINUE;
  }
  self->held_ = false;
  if (self->handler_) self->handler_(ShortcutState::kReleased);
  return G_SOURCE_REMOVE;
}

}  // namespace dw::desktop
