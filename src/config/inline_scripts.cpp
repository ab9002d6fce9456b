#include "config/inline_scripts.h"

#include <openssl/evp.h>

#include <cstddef>

#include "core/ascii_lower.h"

namespace dw {

namespace {

bool starts_with_nocase(std::string_view text, std::size_t at, std::string_view prefix) {
  if (text.size() - at < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (ascii_lower(text[at + i]) != prefix[i]) return false;
  }
  return true;
}

std::size_t find_nocase(std::string_view text, std::size_t from, std::string_view needle) {
  for (std::size_t i = from; i + needle.size() <= text.size(); ++i) {
    if (starts_with_nocase(text, i, needle)) return i;
  }
  return std::string_view::npos;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string normalise_newlines(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

struct StartTag {
  std::size_t end = 0;  // just past '>'
  bool has_src = false;
};

// `at` points just past "<script".
Result<StartTag> read_start_tag(std::string_view html, std::size_t at) {
  StartTag tag;
  std::size_t i = at;
  for (;;) {
    while (i < html.size() && (is_space(html[i]) || html[i] == '/')) ++i;
    if (i >= html.size()) return make_error("unterminated <script> tag");
    if (html[i] == '>') {
      tag.end = i + 1;
      return tag;
    }
    const std::size_t name_start = i;
    while (i < html.size() && !is_space(html[i]) && html[i] != '=' && html[i] != '>' &&
           html[i] != '/') {
      ++i;
    }
    if (i - name_start == 3 && starts_with_nocase(html, name_start, "src")) tag.has_src = true;
    while (i < html.size() && is_space(html[i])) ++i;
    if (i >= html.size() || html[i] != '=') continue;
    ++i;
    while (i < html.size() && is_space(html[i])) ++i;
    if (i < html.size() && (html[i] == '"' || html[i] == '\'')) {
      const auto close = html.find(html[i], i + 1);
      if (close == std::string_view::npos) return make_error("unterminated attribute in <script>");
      i = close + 1;
    } else {
      while (i < html.size() && !is_space(html[i]) && html[i] != '>') ++i;
    }
  }
}

}  // namespace

Result<std::vector<std::string>> find_inline_scripts(std::string_view html) {
  std::vector<std::string> scripts;
  std::size_t i = 0;
  while ((i = html.find('<', i)) != std::string_view::npos) {
    if (html.substr(i).starts_with("<!--")) {
      const auto end = html.find("-->", i + 4);
      if (end == std::string_view::npos) break;
      i = end + 3;
      continue;
    }
    constexpr std::string_view kOpen = "<script";
    const std::size_t after = i + kOpen.size();
    if (!starts_with_nocase(html, i, kOpen) ||
        (after < html.size() &&
         !(is_space(html[after]) || html[after] == '>' || html[after] == '/'))) {
      ++i;
      continue;
    }
    DW_TRY(StartTag tag, read_start_tag(html, after));
    const auto close = find_nocase(html, tag.end, "</script");
    if (close == std::string_view::npos) return make_error("unterminated <script> element");
    if (!tag.has_src) scripts.push_back(normalise_newlines(html.substr(tag.end, close - tag.end)));
    i = close + 1;
  }
  return scripts;
}

std::string script_hash(std::string_view script) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int digest_size = 0;
  EVP_Digest(script.data(), script.size(), digest, &digest_size, EVP_sha256(), nullptr);
  unsigned char base64[4 * ((EVP_MAX_MD_SIZE + 2) / 3) + 1];
  const int n = EVP_EncodeBlock(base64, digest, static_cast<int>(digest_size));
  return "'sha256-" + std::string(reinterpret_cast<const char*>(base64), n) + "'";
}

}  // namespace dw
