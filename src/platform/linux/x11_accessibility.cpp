#include "platform/linux/x11_accessibility.h"

#include <gio/gio.h>

namespace dw::desktop {

void X11Accessibility::enable_assistive_technologies() {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (bus == nullptr) {
    g_clear_error(&error);
    return;
  }
  // Not waited for: the bus's own thread sends it, and the answer tells nothing to act on.
  g_dbus_connection_call(
      bus, "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
      g_variant_new("(ssv)", "org.a11y.Status", "IsEnabled", g_variant_new_boolean(TRUE)), nullptr,
      G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr, nullptr);
  g_object_unref(bus);
}

}  // namespace dw::desktop
