#pragma once
// What the program costs while it waits in the background all day.

namespace dw::desktop {

// Before the toolkit and WebKit start, on the main thread. WebKit's memory-pressure monitor
// wakes every second or so to read the kernel's memory figures: the largest part of the
// program's own CPU time while its window is hidden, for a page that holds little memory.
// Drawing is software already (no hardware acceleration), so handing the page's frames over in
// shared memory instead of GL buffers costs nothing visible and spares the program a GL
// renderer with its threads (about 6 MB under Mesa's software renderer).
// Fewer malloc arenas keep the memory of short command threads from staying spread over many.
// A setting the user made in the environment is left as it is.
void reduce_background_cost();

}  // namespace dw::desktop
