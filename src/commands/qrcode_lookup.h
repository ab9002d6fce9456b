#pragma once
// The sign-in QR code: the authorisation page is fetched, the QR image's path found in it, and
// the image fetched and answered as a data URL.

#include <chrono>
#include <string>
#include <string_view>

#include "core/result.h"

namespace dw {

inline constexpr size_t kQrPageLimit = 5 * 1024 * 1024;
inline constexpr size_t kQrImageLimit = 2 * 1024 * 1024;

struct QrLookupTimeouts {
  std::chrono::milliseconds connect{std::chrono::seconds(10)};
  std::chrono::milliseconds total{std::chrono::seconds(30)};  // each of the two requests
};

// The "data:{mime};base64,{bytes}" URL of the QR image, or the failure's reply text.
Result<std::string> resolve_qrcode_data_url(std::string_view authorize_url,
                                            const QrLookupTimeouts& timeouts = {});

}  // namespace dw
