#pragma once
// How an application seen in front becomes the AppInfo the tracker records.

#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "storage/app_records.h"

namespace dw {

// The name lower-cased, each plain space (U+0020 only) made "_": "Google Chrome" gives
// "google_chrome".
std::string app_id_from_name(std::string_view name);

// The front application as a sample, without a page; absent when its name is blank.
std::optional<AppInfo> sample_from_front_app(const FrontApp& front);

}  // namespace dw
