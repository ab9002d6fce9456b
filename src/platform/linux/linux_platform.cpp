#include "platform/linux/linux_platform.h"

#include "config/app_config.h"
#include "platform/linux/wayland_session.h"

namespace dw::desktop {

LinuxPlatform::LinuxPlatform(std::unique_ptr<SingleInstance> instance,
                             std::filesystem::path runtime_dir)
    : instance_(std::move(instance)),
      x11_session_(!wayland_session()),
      page_addresses_(page_address_helper_path()),
      window_(main_, kMainWindow),
      tray_(main_, runtime_dir),
      shortcuts_(main_),
      front_(probe_, x11_session_, &page_addresses_),
      idle_(probe_, x11_session_),
      accessibility_(probe_, x11_session_),
      notifications_(std::string(kProductName)),
      autostart_({std::string(kStartHiddenArgument)}),
      shell_(ShellParts{
          .main = main_,
          .window = window_,
          .shortcuts = shortcuts_,
          .paths = paths_,
          .instance = instance_.get(),
          .autostart_args = {std::string(kStartHiddenArgument)},
          .autostart = autostart_,
          .opener = opener_,
          .notifications = notifications_,
          .icon_dir = runtime_dir,
      }) {}

}  // namespace dw::desktop
