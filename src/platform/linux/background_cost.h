#pragma once
// What the program costs while it waits in the background all day.

#include <filesystem>
#include <string>
#include <vector>

namespace dw::desktop {

// Before the toolkit and WebKit start, on the main thread, before any other thread exists.
// - WebKit's memory-pressure monitor wakes every second or so to read the kernel's memory
//   figures: the largest part of the program's own CPU time while its window is hidden, for a
//   page that holds little memory.
// - Drawing is software already (no hardware acceleration), so handing the page's frames over in
//   shared memory instead of GL buffers costs nothing visible and spares the program a GL
//   renderer with its threads.
// - Nothing in the program draws with GL, yet GDK loads the GL stack (Mesa with its LLVM, about
//   9 MB of private memory) at start to pick GL-capable visuals; WebKit loads it again only to ask
//   which render device the page's process should use. Telling WebKit the device, and GDK that
//   GL is off, keeps the stack out of the process.
// - Fewer malloc arenas keep the memory of worker threads from staying spread over many.
// A setting the user made in the environment is left as it is.
void reduce_background_cost();

// The render device named to WebKit: the first render node under `dri_dir`, else the name the
// first one has where there is one. The page is drawn without the GPU, so the device is only
// passed on, never opened.
std::string render_device_in(const std::filesystem::path& dri_dir);

// The environment for programs the program starts (what xdg-open opens, settings panes): the
// process's own, without the settings reduce_background_cost() made, which are meant for this
// process and its WebKit helpers only.
std::vector<std::string> environment_for_children();

}  // namespace dw::desktop
