#pragma once
// What passes between the page and the program. The page's own scripts get `window.__DW__`
// (invoke, listen); a relay in a script world of its own holds the message handler and passes
// calls, answers and events over DOM events. Both scripts are injected only into top-level pages
// of the program's scheme, so a page from anywhere else never sees the handler.

#include <string>
#include <string_view>

#include "core/json.h"
#include "core/result.h"

namespace dw::desktop {

inline constexpr std::string_view kPageScheme = "dayweaver";
inline constexpr std::string_view kPageHost = "app";
// The URL pattern the bridge scripts are injected into.
inline constexpr std::string_view kPagePattern = "dayweaver://app/*";
inline constexpr std::string_view kBridgeWorld = "dayweaver-bridge";
inline constexpr std::string_view kBridgeHandler = "dayweaver";

// The script of the page's world that defines window.__DW__.
std::string_view page_bridge_script();
// The script of the bridge world that relays to the message handler.
std::string_view relay_script();

struct BridgeCall {
  std::string name;
  std::string args_json;
};

// A message of the relay: a JSON array of the command name and its arguments' JSON text.
Result<BridgeCall> parse_bridge_message(std::string_view message);

// A script for the bridge world that delivers one event to the page's listeners.
std::string event_script(std::string_view name, const Json& payload);

// Whether `uri` is a page of the program's own scheme and host.
bool is_program_page(std::string_view uri);

}  // namespace dw::desktop
