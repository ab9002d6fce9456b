#pragma once
// The import's argument as the page sends it: 100,000 new events (random ids, as the tracker
// writes them) of 60 applications, 2 s apart, ending at kHistoryEnd. Made once per process.

#include <string>

namespace dw::bench {

const std::string& restore_argument_100k_events();

}  // namespace dw::bench
