// The desktop program: one instance per session, then the start routine on this desktop.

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

int main(int argc, char** argv) {
  dw::prepare_process();
  dw::desktop::reduce_background_cost();
  // Before any other Xlib call: the probes use their connection from more than one thread.
  dw::desktop::prepare_xlib_threads();

  std::vector<std::string_view> args(argv, argv + argc);
  std::unique_ptr<dw::desktop::SingleInstance> instance;
  std::filesystem::path runtime_dir;
  if (auto dir = dw::desktop::program_runtime_dir(); dir.ok()) {
    runtime_dir = *dir;
    auto acquired = dw::desktop::SingleInstance::acquire(runtime_dir);
    if (acquired.ok() && *acquired == nullptr) {
      // Running already. A login start leaves it as it is; any other start brings it forward.
      if (dw::has_start_hidden_flag(args)) return 0;
      auto asked = dw::desktop::SingleInstance::ask_to_reopen(runtime_dir);
      if (asked.ok()) return 0;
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
  auto* platform = new dw::desktop::LinuxPlatform(std::move(instance), runtime_dir);
  dw::run(*platform, argc, argv);
}
