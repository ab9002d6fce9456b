#include "storage/app_icon_file.h"

#include <locale.h>
#include <wctype.h>

#include "core/utf8.h"

namespace dw {

namespace {

// Unicode character classes regardless of the process locale.
bool is_unicode_alphanumeric(char32_t c) {
  if (c < 0x80) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  }
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  if (!utf8) return true;  // other scripts stay rather than collapse to "_"
  return iswalnum_l(static_cast<wint_t>(c), utf8) != 0;
}

}  // namespace

std::string icon_file_name(std::string_view app_id) {
  std::string name;
  name.reserve(app_id.size() + 4);
  for (size_t i = 0; i < app_id.size();) {
    char32_t c = 0;
    const size_t len = decode_utf8(app_id, i, c);
    if (len > 0 && (c == '-' || is_unicode_alphanumeric(c))) {
      name.append(app_id.substr(i, len));
    } else {
      name.push_back('_');
    }
    i += len > 0 ? len : 1;
  }
  return name + ".png";
}

std::filesystem::path icon_file_path(const std::filesystem::path& app_data_dir,
                                     std::string_view app_id) {
  return app_data_dir / kIconDirName / icon_file_name(app_id);
}

}  // namespace dw
