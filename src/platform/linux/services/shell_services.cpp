#include "platform/linux/services/shell_services.h"

#include <fmt/format.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include "commands/tray_state.h"
#include "config/app_config.h"
#include "platform/linux/main_window.h"
#include "platform/linux/services/service_errors.h"

namespace dw::desktop {

namespace {

std::vector<uint8_t> icon_png(const WindowIcon& icon) {
  GdkPixbuf* pixbuf = pixbuf_of(RgbaImage{static_cast<uint32_t>(icon.width),
                                          static_cast<uint32_t>(icon.height),
                                          {icon.rgba.begin(), icon.rgba.end()}});
  if (pixbuf == nullptr) return {};
  gchar* data = nullptr;
  gsize size = 0;
  std::vector<uint8_t> png;
  if (gdk_pixbuf_save_to_bufferv(pixbuf, &data, &size, "png", nullptr, nullptr, nullptr)) {
    png.assign(data, data + size);
    g_free(data);
  }
  g_object_unref(pixbuf);
  return png;
}

// The operations of a service that needs no display: each may block, so on a worker thread.
template <class Service, size_t N>
void add_worker_operations(OperationTable& table, std::string_view prefix, Service& service,
                           const NamedOperation<Service> (&named)[N]) {
  for (const auto& op : named) {
    table[fmt::format("{}.{}", prefix, op.name)] = on_worker(
        [&service, run = op.run](const CommandArgs& args) { return (service.*run)(args); });
  }
}

}  // namespace

ShellServices::ShellServices(ShellServiceParts parts)
    : files_(picked_),
      images_(files_),
      paths_(std::move(parts.directories)),
      updater_(std::move(parts.updater)),
      events_(parts.deliver_event, std::string(parts.window.settings().label)),
      windows_(parts.window),
      webviews_(parts.window, windows_),
      application_(AppIdentity{parts.context.config.product_name, parts.context.config.version,
                               parts.context.config.identifier},
                   events_),
      menus_(MenuServiceParts{
          .window = parts.window,
          .windows = windows_,
          .events = events_,
          .find_image = [this](uint32_t rid) { return find_image(rid); },
          .quit = [exit = parts.request_exit] { exit(0); },
      }),
      tray_(TrayServiceParts{
          .menus = menus_,
          .find_image = [this](uint32_t rid) { return find_image(rid); },
          .icon_dir = parts.icon_dir,
          .default_icon_png = icon_png(parts.context.default_window_icon),
          .reserved_id = std::string(kTrayId),
          .folder_was_picked =
              [this](const std::filesystem::path& folder) { return picked_.allows(folder); },
      }),
      autostart_(parts.autostart),
      dialogs_(DialogsServiceParts{
          .window = parts.window,
          .picked =
              [this](const std::filesystem::path& path, bool folder) {
                if (folder) {
                  picked_.add_folder(path);
                } else {
                  picked_.add_file(path);
                }
              },
      }),
      global_shortcut_(parts.shortcuts, events_),
      notifications_(parts.notifications, events_),
      process_(parts.request_exit),
      shell_(parts.context.shell_open, parts.opener),
      resources_({
          [this](uint32_t rid) { return menus_.close(rid); },
          [this](uint32_t rid) { return tray_.close(rid); },
          [this](uint32_t rid) { return images_.close(rid); },
          [this](uint32_t rid) { return files_.close(rid); },
      }) {
  menus_.on_menu_closed([this](uint32_t rid) { tray_.menu_closed(rid); });
}

Result<RgbaImage> ShellServices::find_image(uint32_t rid) {
  auto image = images_.image(rid);
  if (!image) return service_error(kUnknownImage);
  return *image;
}

OperationTable ShellServices::operations() {
  OperationTable table;
  application_.add_to(table);
  events_.add_to(table);
  add_worker_operations(table, "image", images_, kImageOperations);
  menus_.add_to(table);
  add_worker_operations(table, "path", paths_, kPathOperations);
  resources_.add_to(table);
  tray_.add_to(table);
  webviews_.add_to(table);
  windows_.add_to(table);
  autostart_.add_to(table);
  dialogs_.add_to(table);
  add_worker_operations(table, "fs", files_, kFileAccessOperations);
  global_shortcut_.add_to(table);
  notifications_.add_to(table);
  process_.add_to(table);
  shell_.add_to(table);
  add_worker_operations(table, "updater", updater_, kUpdaterOperations);
  return table;
}

}  // namespace dw::desktop
