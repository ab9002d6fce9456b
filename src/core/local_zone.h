#pragma once
// Every explicit re-read of the local time zone. glibc re-reads it in tzset() and in mktime(),
// and with TZ unset it frees and copies its saved zone name on each re-read, under a lock of its
// own that ThreadSanitizer cannot see. These take one lock of the program's own around the
// re-read and the reading of the zone's environment, so no two threads do either at once.
// localtime_r() reads the zone only once per process and needs none of this.

#include <ctime>
#include <string>

namespace dw {

// Makes the C library, and with it SQLite's 'localtime', read the zone in force now. Identifies
// that zone: the TZ variable and the zone file it names (or the system's), so that a changed
// zone is noticed.
std::string local_zone_signature();

// mktime(), which re-reads the zone first.
time_t local_mktime(std::tm& tm);

// Sets TZ to `zone` (unsets it for nullptr) and re-reads the zone.
void set_local_zone(const char* zone);

}  // namespace dw
