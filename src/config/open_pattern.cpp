#include "config/open_pattern.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <fmt/format.h>
#include <pcre2.h>

namespace dw {

namespace {

std::string escape_regex(std::string_view text) {
  static constexpr std::string_view kSpecial = R"(\^$.|?*+()[]{})";
  std::string out;
  for (char c : text) {
    if (kSpecial.find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

std::string build_open_pattern(std::string_view maker_domain) {
  return fmt::format(R"(^(https://([a-z0-9-]+\.)?{}(/.*)?|http://localhost(:[0-9]+)?(/.*)?)$)",
                     escape_regex(maker_domain));
}

struct OpenPattern::Code {
  pcre2_code* code = nullptr;
  ~Code() { pcre2_code_free(code); }
};

Result<OpenPattern> OpenPattern::compile(std::string_view pattern) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  // "$" must not match before a trailing newline.
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                   PCRE2_DOLLAR_ENDONLY, &error, &offset, nullptr);
  if (code == nullptr) {
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(error, message, sizeof message);
    return make_error(fmt::format("invalid open pattern at {}: {}", offset,
                                  reinterpret_cast<const char*>(message)));
  }
  auto owned = std::make_shared<Code>();
  owned->code = code;
  return OpenPattern(std::string(pattern), std::move(owned));
}

bool OpenPattern::matches(std::string_view target) const {
  std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> data(
      pcre2_match_data_create_from_pattern(code_->code, nullptr), &pcre2_match_data_free);
  if (!data) return false;
  // Anchored at both ends whatever the pattern says; any failure (match limit included) refuses.
  static constexpr char kEmpty[] = "";
  const char* subject = target.empty() ? kEmpty : target.data();
  const int rc = pcre2_match(code_->code, reinterpret_cast<PCRE2_SPTR>(subject), target.size(), 0,
                             PCRE2_ANCHORED | PCRE2_ENDANCHORED, data.get(), nullptr);
  return rc >= 0;
}

}  // namespace dw
