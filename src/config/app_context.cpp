#include "config/app_context.h"

namespace dw {

Result<AppContext> build_context(const EmbeddedAssets& assets, const Deployment& deployment) {
  GeneratedConfig config = make_generated_config(deployment);
  DW_TRY(PackageDetails package, shipped_package_details());
  DW_TRY(AccessList access, build_main_window_access_list());
  DW_TRY(OpenPattern shell_open, OpenPattern::compile(config.shell.open));
  return AppContext{
      .config = std::move(config),
      .package = std::move(package),
      .default_window_icon = default_window_icon(),
      .assets = assets,
      .access = std::move(access),
      .shell_open = std::move(shell_open),
  };
}

}  // namespace dw
