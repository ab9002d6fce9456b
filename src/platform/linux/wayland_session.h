#pragma once

namespace dw::desktop {

// Whether the user's session is Wayland. There the X display (Xwayland) shows only X clients,
// so what it tells about other applications would be wrong: the probes report nothing.
bool wayland_session();

}  // namespace dw::desktop
