// CPU of one sampling pass's desktop probes on X11: the front application (EWMH, /proc, the
// desktop entry), the page title and the idle time, as the tracking loop asks for them.
// Usage: dw_bench_desktop_probes [passes]   (on a display with a window in front)

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/linux/x11_front_apps.h"
#include "platform/linux/x11_idle_time.h"
#include "platform/linux/x11_probe.h"

namespace {

double cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  const int passes = argc > 1 ? std::atoi(argv[1]) : 5000;
  dw::desktop::prepare_xlib_threads();
  dw::desktop::X11Probe probe;
  dw::desktop::X11FrontApps front(probe, true);
  dw::desktop::X11IdleTime idle(probe, true);
  if (!probe.reachable()) {
    std::fprintf(stderr, "no X display\n");
    return 1;
  }
  auto first = front.front_app();  // builds the desktop entry index once
  std::printf("front application: %s\n", first ? first->name.c_str() : "(none)");

  // A pass asks for the page title only when a browser is in front.
  for (bool browser : {false, true}) {
    const double cpu_start = cpu_seconds();
    const auto wall_start = std::chrono::steady_clock::now();
    int found = 0;
    for (int i = 0; i < passes; ++i) {
      auto app = front.front_app();
      if (app) {
        ++found;
        if (browser) (void)front.browser_page(app->pid, app->name);
      }
      (void)idle.idle_seconds();
    }
    const double cpu = cpu_seconds() - cpu_start;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
    std::printf("%s: %d passes (front application in %d): cpu %.1f us, wall %.1f us per pass\n",
                browser ? "with page title" : "front application + idle", passes, found,
                cpu / passes * 1e6, wall / passes * 1e6);
  }
  return 0;
}
