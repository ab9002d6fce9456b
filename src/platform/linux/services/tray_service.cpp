#include "platform/linux/services/tray_service.h"

#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>

#include "platform/linux/services/menus_service.h"
#include "platform/linux/services/resource_ids.h"
#include "platform/linux/services/service_errors.h"

namespace dw::desktop {

namespace {

Json tray_handle(uint32_t rid, const std::string& id) {
  return Json::object({{"rid", rid}, {"id", id}});
}

}  // namespace

TrayService::TrayService(TrayServiceParts parts) : parts_(std::move(parts)) {}

TrayService::~TrayService() {
  while (!icons_.empty()) close(icons_.begin()->first);
}

TrayService::Icon* TrayService::find_id(std::string_view id) {
  for (auto& [rid, icon] : icons_) {
    if (icon.id == id) return &icon;
  }
  return nullptr;
}

Result<TrayService::Icon*> TrayService::icon(const CommandArgs& args) {
  DW_TRY(uint32_t rid, args.get<uint32_t>("rid"));
  auto it = icons_.find(rid);
  if (it == icons_.end()) return service_error(kTrayNotFound);
  return &it->second;
}

Result<std::vector<uint8_t>> TrayService::icon_png(const std::optional<uint32_t>& image) const {
  if (!image) return parts_.default_icon_png;
  DW_TRY(RgbaImage pixels, parts_.find_image(*image));
  GdkPixbuf* pixbuf = pixbuf_of(pixels);
  if (pixbuf == nullptr) return service_error(kBadImage);
  gchar* data = nullptr;
  gsize size = 0;
  const bool saved =
      gdk_pixbuf_save_to_bufferv(pixbuf, &data, &size, "png", nullptr, nullptr, nullptr) != FALSE;
  g_object_unref(pixbuf);
  if (!saved) return service_error(kBadImage);
  std::vector<uint8_t> png(data, data + size);
  g_free(data);
  return png;
}

Result<void> TrayService::show_icon(Icon& icon, std::vector<uint8_t> png) {
  DW_CHECK(icon.files->show(std::move(png)));
  show_files(icon);
  return ok();
}

// Every image has a name of its own: tray hosts keep an icon they have read by its name.
void TrayService::show_files(Icon& icon) {
  app_indicator_set_icon_theme_path(icon.indicator, icon.files->folder().c_str());
  app_indicator_set_icon_full(icon.indicator, icon.files->name().c_str(), icon.tooltip.c_str());
}

Result<void> TrayService::set_folder(Icon& icon, const std::optional<std::string>& path) {
  std::optional<IconFolder> folder;
  if (!path) {
    folder = open_icon_folder(parts_.icon_dir.native());
    if (!folder) return service_error(kTrayIconNotWritten);
  } else {
    // Icon files are written there: only into a folder the user gave the page.
    if (parts_.folder_was_picked) folder = open_icon_folder(*path, parts_.folder_was_picked);
    if (!folder) return service_error(kFolderNotPicked);
  }
  if (folder->path == icon.files->folder()) return ok();
  DW_CHECK(icon.files->move_to(std::move(*folder)));
  show_files(icon);
  return ok();
}

Result<void> TrayService::set_menu(Icon& icon, std::optional<uint32_t> menu_rid) {
  GtkWidget* menu = nullptr;
  if (menu_rid) {
    if (!parts_.menus.is_menu(*menu_rid)) return service_error(kNotAMenu);
    menu = parts_.menus.realize_menu(*menu_rid);
  } else {
    // A StatusNotifier item is shown only with a menu, if an empty one.
    menu = gtk_menu_new();
    gtk_widget_show(menu);
  }
  GtkWidget* old = icon.menu;
  icon.menu = menu;
  icon.menu_rid = menu_rid;
  app_indicator_set_menu(icon.indicator, GTK_MENU(menu));
  if (old != nullptr) gtk_widget_destroy(old);
  return ok();
}

Result<Json> TrayService::create(const CommandArgs& args) {
  DW_TRY(auto id, args.get_optional<std::string>("id"));
  DW_TRY(auto image, args.get_optional<uint32_t>("icon"));
  DW_TRY(auto menu_rid, args.get_optional<uint32_t>("menu"));
  DW_TRY(auto tooltip, args.get_optional<std::string>("tooltip"));
  DW_TRY(auto title, args.get_optional<std::string>("title"));
  if (menu_rid && !parts_.menus.is_menu(*menu_rid)) return service_error(kNotAMenu);
  const uint32_t rid = next_resource_id();
  const std::string tray_id = id.value_or("tray-" + std::to_string(rid));
  if (tray_id.empty() || tray_id == parts_.reserved_id || find_id(tray_id) != nullptr) {
    return service_error(kTrayIdTaken);
  }
  DW_TRY(std::vector<uint8_t> png, icon_png(image));
  std::optional<IconFolder> folder = open_icon_folder(parts_.icon_dir.native());
  if (!folder) return service_error(kTrayIconNotWritten);

  const std::string indicator_id = "dayweaver-tray-" + std::to_string(rid);
  AppIndicator* indicator =
      app_indicator_new(indicator_id.c_str(), "", APP_INDICATOR_CATEGORY_APPLICATION_STATUS);
  if (indicator == nullptr) return service_error(kTrayNotCreated);
  Icon& icon = icons_[rid];
  icon.rid = rid;
  icon.id = tray_id;
  icon.indicator = indicator;
  icon.files.emplace(rid, std::move(*folder));
  icon.tooltip = tooltip.value_or("");
  app_indicator_set_title(indicator, icon.tooltip.c_str());
  app_indicator_set_label(indicator, title.value_or("").c_str(), "");
  auto shown = show_icon(icon, std::move(png));
  if (shown.ok()) shown = set_menu(icon, menu_rid);
  if (!shown.ok()) {
    close(rid);
    return std::move(shown).take_error();
  }
  app_indicator_set_status(indicator, APP_INDICATOR_STATUS_ACTIVE);
  return tray_handle(rid, tray_id);
}

bool TrayService::close(uint32_t rid) {
  auto it = icons_.find(rid);
  if (it == icons_.end()) return false;
  Icon& icon = it->second;
  if (icon.indicator != nullptr) {
    app_indicator_set_status(icon.indicator, APP_INDICATOR_STATUS_PASSIVE);
    g_object_unref(icon.indicator);
  }
  if (icon.menu != nullptr) gtk_widget_destroy(icon.menu);
  icons_.erase(it);
  return true;
}

void TrayService::menu_closed(uint32_t menu_rid) {
  for (auto& [rid, icon] : icons_) {
    if (icon.menu_rid == menu_rid) (void)set_menu(icon, std::nullopt);
  }
}

void TrayService::add_to(OperationTable& table) {
  // An operation on the icon the call names.
  auto on_icon = [this](std::function<Result<Json>(Icon&, const CommandArgs&)> body) {
    return on_main_thread([this, body](const CommandArgs& a) -> Result<Json> {
      DW_TRY(Icon * i, icon(a));
      return body(*i, a);
    });
  };
  auto does_nothing = on_icon([](Icon&, const CommandArgs&) -> Result<Json> { return Json(); });
  add_operations(
      table, "tray",
      {
          {"new", on_main_thread([this](const CommandArgs& a) { return create(a); })},
          {"get_by_id", on_main_thread([this](const CommandArgs& a) -> Result<Json> {
             DW_TRY(std::string id, a.get<std::string>("id"));
             const Icon* found = find_id(id);
             return found != nullptr ? tray_handle(found->rid, found->id) : Json();
           })},
          {"remove_by_id", on_main_thread([this](const CommandArgs& a) -> Result<Json> {
             DW_TRY(std::string id, a.get<std::string>("id"));
             const Icon* found = find_id(id);
             return Json(found != nullptr && close(found->rid));
           })},
          {"set_icon", on_icon([this](Icon& i, const CommandArgs& a) -> Result<Json> {
             DW_TRY(auto image, a.get_optional<uint32_t>("icon"));
             DW_TRY(std::vector<uint8_t> png, icon_png(image));
             DW_CHECK(show_icon(i, std::move(png)));
             return Json();
           })},
          {"set_menu", on_icon([this](Icon& i, const CommandArgs& a) -> Result<Json> {
             DW_TRY(auto menu_rid, a.get_optional<uint32_t>("menu"));
             DW_CHECK(set_menu(i, menu_rid));
             return Json();
           })},
          {"set_tooltip", on_icon([this](Icon& i, const CommandArgs& a) -> Result<Json> {
             DW_TRY(auto tooltip, a.get_optional<std::string>("tooltip"));
             i.tooltip = tooltip.value_or("");
             app_indicator_set_title(i.indicator, i.tooltip.c_str());
             app_indicator_set_icon_full(i.indicator, i.files->name().c_str(), i.tooltip.c_str());
             return Json();
           })},
          {"set_title", on_icon([](Icon& i, const CommandArgs& a) -> Result<Json> {
             DW_TRY(auto title, a.get_optional<std::string>("title"));
             app_indicator_set_label(i.indicator, title.value_or("").c_str(), "");
             return Json();
           })},
          {"set_visible", on_icon([](Icon& i, const CommandArgs& a) -> Result<Json> {
             DW_TRY(bool visible, a.get<bool>("visible"));
             app_indicator_set_status(
                 i.indicator, visible ? APP_INDICATOR_STATUS_ACTIVE : APP_INDICATOR_STATUS_PASSIVE);
             return Json();
           })},
          {"set_icon_as_template", does_nothing},
          {"set_show_menu_on_left_click", does_nothing},
          {"set_temp_dir_path", on_icon([this](Icon& i, const CommandArgs& a) -> Result<Json> {
             DW_TRY(auto path, a.get_optional<std::string>("path"));
             DW_CHECK(set_folder(i, path));
             return Json();
           })},
      });
}

}  // namespace dw::desktop
