#pragma once
// Fixed hosts, so expected texts do not depend on the values a build was configured with.

#include "config/deployment.h"

namespace dw::config_test {

inline constexpr Deployment kTestDeployment{
    .maker_domain = "maker.test",
    .api_host = "api.maker.test",
    .favicon_host = "favicon.search.test",
    .favicon_static_domain = "static.search.test",
    .second_icon_host = "icons.other.test",
    .download_host = "dl.maker.test",
    .updater_pubkey = "",
};

}  // namespace dw::config_test
