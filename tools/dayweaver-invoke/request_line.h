#pragma once
// One request line of the driver and its one reply line.

#include <string>
#include <string_view>

#include "platform/fake/headless_app.h"

namespace dw::invoke {

// Carries out the request on `app` and returns the reply line (without the line feed).
std::string answer_line(HeadlessApp& app, std::string_view line);

// The text of the top-level member `key` of a valid JSON object text, as it was written.
std::optional<std::string_view> raw_member(std::string_view object_text, std::string_view key);

}  // namespace dw::invoke
