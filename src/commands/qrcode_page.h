#pragma once
// The text side of the sign-in QR-code lookup: finding the image's path in the sign-in page and
// making it absolute against the page's own address.

#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"

namespace dw {

// The path of the QR image from the first "/connect/qrcode/" on, up to the first double quote
// after it, else the first single quote, else the end of the page; absent without one.
std::optional<std::string> extract_qrcode_path(std::string_view page);

// What a browser's URL parser reads of `text`: C0 controls and spaces at both ends dropped, tabs
// and line breaks removed everywhere.
std::string strip_url_blanks(std::string_view text);

// `path` (an absolute-path reference such as "/connect/qrcode/x") resolved against `page_url`,
// an absolute http or https URL, the way a browser resolves it: tabs and line breaks dropped,
// "\" read as "/", dot segments removed and the path, query and fragment percent-encoded.
Result<std::string> resolve_qrcode_url(std::string_view page_url, std::string_view path);

// An absolute http or https address read the way a browser reads it: blanks as above, the scheme
// and host lower-cased and the host percent-decoded, "\" read as "/", the scheme's default port
// dropped, and the path (at least "/"), query and fragment as in `resolve_qrcode_url`. Refused,
// with the reason, when it is relative, of another scheme, or its host or port cannot be read.
Result<std::string> resolve_page_url(std::string_view text);

}  // namespace dw
