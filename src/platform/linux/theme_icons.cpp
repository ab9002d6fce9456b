#include "platform/linux/theme_icons.h"

#include <gio/gdesktopappinfo.h>
#include <gtk/gtk.h>

#include <string>

#include "core/ascii_lower.h"

namespace dw::desktop {

namespace {

constexpr int kIconSize = 128;

GIcon* icon_of(const IconSource& source) {
  if (source.desktop_id) {
    if (GDesktopAppInfo* info = g_desktop_app_info_new(source.desktop_id->c_str())) {
      GIcon* icon = g_app_info_get_icon(G_APP_INFO(info));
      if (icon != nullptr) g_object_ref(icon);
      g_object_unref(info);
      if (icon != nullptr) return icon;
    }
  }
  std::vector<std::string> names;
  if (!source.name.empty()) names.push_back(ascii_lower(source.name));
  if (source.exe_path) {
    const std::string& exe = *source.exe_path;
    names.push_back(exe.substr(exe.rfind('/') + 1));
  }
  if (names.empty()) return nullptr;
  std::vector<const char*> list;
  for (const auto& n : names) list.push_back(n.c_str());
  return g_themed_icon_new_from_names(const_cast<char**>(list.data()),
                                      static_cast<int>(list.size()));
}

}  // namespace

std::optional<std::vector<uint8_t>> ThemeIcons::app_icon_png(const IconSource& source) {
  GIcon* icon = icon_of(source);
  if (icon == nullptr) return std::nullopt;
  GtkIconInfo* info = gtk_icon_theme_lookup_by_gicon(gtk_icon_theme_get_default(), icon, kIconSize,
                                                     GTK_ICON_LOOKUP_FORCE_SIZE);
  g_object_unref(icon);
  if (info == nullptr) return std::nullopt;
  GdkPixbuf* pixbuf = gtk_icon_info_load_icon(info, nullptr);
  g_object_unref(info);
  if (pixbuf == nullptr) return std::nullopt;
  gchar* buffer = nullptr;
  gsize size = 0;
  const gboolean saved =
      gdk_pixbuf_save_to_bufferv(pixbuf, &buffer, &size, "png", nullptr, nullptr, nullptr);
  g_object_unref(pixbuf);
  if (!saved || buffer == nullptr || size == 0) {
    g_free(buffer);
    return std::nullopt;
  }
  std::vector<uint8_t> png(buffer, buffer + size);
  g_free(buffer);
  return png;
}

}  // namespace dw::desktop
