#pragma once
// A directory only this user may write into, for places shared with others such as /tmp.

namespace dw {

// Created 0700 when missing; true only for a directory (not a link to one) owned by this user and
// writable by nobody else. Safe in a signal handler.
bool prepare_private_dir(const char* dir);

}  // namespace dw
