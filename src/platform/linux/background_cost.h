#pragma once
// What the program costs while it waits in the background all day.

namespace dw::desktop {

// Before the toolkit and WebKit start, on the main thread. WebKit's memory-pressure monitor
// wakes every second or so to read the kernel's memory figures: the largest part of the
// program's own CPU time while its window is hidden, for a page that holds little memory.
// Fewer malloc arenas keep the memory of short command threads from staying spread over many.
// A setting the user made in the environment is left as it is.
void reduce_background_cost();

}  // namespace dw::desktop
