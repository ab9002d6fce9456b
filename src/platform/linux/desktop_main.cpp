#include "platform/linux/desktop_main.h"

#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include "app/process_entry.h"
#include "app/run.h"
#include "platform/linux/background_cost.h"
#include "platform/linux/linux_platform.h"
#include "platform/linux/single_instance.h"
#include "platform/linux/x11_probe.h"
#include "platform/linux/xdg_dirs.h"

namespace dw::desktop {

int desktop_main(int argc, char** argv, const EmbeddedAssets& assets) {
  drop_relative_xdg_values();
  prepare_process();
  reduce_background_cost();
  // Before any other Xlib call: the probes use their connection from more than one thread.
  prepare_xlib_threads();

  std::vector<std::string_view> args(argv, argv + argc);
  std::unique_ptr<SingleInstance> instance;
  std::filesystem::path runtime_dir;
  if (auto dir = program_runtime_dir(); dir.ok()) {
    runtime_dir = *dir;
    auto acquired = SingleInstance::acquire(runtime_dir);
    if (acquired.ok() && *acquired == nullptr) {
      // Running already. A login start leaves it as it is; any other start brings it forward.
      if (has_start_hidden_flag(args)) return 0;
      auto asked = SingleInstance::ask_to_reopen(runtime_dir);
      if (asked.ok()) {
        std::printf("Dayweaver 已在运行: 已交给正在运行的实例，由它显示窗口\n");
        return 0;
      }
      std::fprintf(stderr, "Dayweaver 已在运行，但无法联系它: %s\n", asked.error().c_str());
      return 1;
    }
    if (acquired.ok()) {
      instance = std::move(*acquired);
    } else {
      std::fprintf(stderr, "单实例检查不可用: %s\n", acquired.error().c_str());
    }
  } else {
    std::fprintf(stderr, "单实例检查不可用: %s\n", dir.error().c_str());
  }

  // Lives until the process ends; run() never returns.
  auto* platform = new LinuxPlatform(std::move(instance), runtime_dir);
  run(*platform, argc, argv, assets);
}

}  // namespace dw::desktop
