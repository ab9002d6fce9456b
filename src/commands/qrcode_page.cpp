#include "commands/qrcode_page.h"

#include <fmt/format.h>

#include <vector>

#include "core/ascii_lower.h"
#include "core/unicode_trim.h"

namespace dw {

namespace {

constexpr std::string_view kQrMarker = "/connect/qrcode/";

enum class Part { kPath, kQuery, kFragment };

// Whether a browser percent-encodes the byte `c` in that part of an http(s) URL.
bool needs_escape(unsigned char c, Part part) {
  if (c < 0x20 || c > 0x7E) return true;
  switch (c) {
    case ' ':
    case '"':
    case '<':
    case '>':
      return true;
    case '#':
      return part != Part::kFragment;
    case '?':
    case '{':
    case '}':
      return part == Part::kPath;
    case '`':
      return part != Part::kQuery;
    case '\'':
      return part == Part::kQuery;
    default:
      return false;
  }
}

void append_escaped(std::string& out, std::string_view text, Part part) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (unsigned char c : text) {
    if (needs_escape(c, part)) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else {
      out += static_cast<char>(c);
    }
  }
}

bool is_single_dot(std::string_view segment) {
  return segment == "." || ascii_lower(segment) == "%2e";
}

bool is_double_dot(std::string_view segment) {
  const std::string lower = ascii_lower(segment);
  return lower == ".." || lower == ".%2e" || lower == "%2e." || lower == "%2e%2e";
}

bool is_c0_or_space(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// "http://host:port" of an absolute http(s) URL: everything before its path.
std::optional<std::string_view> origin_of(std::string_view url) {
  const size_t scheme_end = url.find("://");
  if (scheme_end == std::string_view::npos) return std::nullopt;
  const std::string scheme = ascii_lower(url.substr(0, scheme_end));
  if (scheme != "http" && scheme != "https") return std::nullopt;
  const size_t host_start = scheme_end + 3;
  const size_t host_end = url.find_first_of("/?#", host_start);
  const std::string_view origin = url.substr(0, host_end);
  if (origin.size() == host_start) return std::nullopt;
  return origin;
}

}  // namespace

std::string strip_url_blanks(std::string_view text) {
  while (!text.empty() && is_c0_or_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_c0_or_space(text.back())) text.remove_suffix(1);
  std::string out;
  for (char c : text) {
    if (c != '\t' && c != '\n' && c != '\r') out += c;
  }
  return out;
}

std::optional<std::string> extract_qrcode_path(std::string_view page) {
  const size_t start = page.find(kQrMarker);
  if (start == std::string_view::npos) return std::nullopt;
  const std::string_view rest = page.substr(start);
  size_t end = rest.find('"');
  if (end == std::string_view::npos) end = rest.find('\'');
  return std::string(rest.substr(0, end));
}

Result<std::string> resolve_qrcode_url(std::string_view page_url, std::string_view path) {
  const auto origin = origin_of(page_url);
  if (!origin) return make_error(fmt::format("not an http(s) base URL: {}", page_url));

  const std::string input = strip_url_blanks(trim_unicode(path));
  const auto is_slash = [](char c) { return c == '/' || c == '\\'; };
  if (input.empty() || !is_slash(input[0])) return make_error("relative URL without a base");
  if (input.size() > 1 && is_slash(input[1])) {
    return make_error("a reference with a host is not a path");
  }

  std::vector<std::string> segments;
  std::string buffer;
  std::optional<std::string> query;
  std::optional<std::string> fragment;
  size_t i = 1;
  for (;; ++i) {
    const bool end = i == input.size();
    const char c = end ? '\0' : input[i];
    if (end || is_slash(c) || c == '?' || c == '#') {
      const bool slash = !end && is_slash(c);
      if (is_double_dot(buffer)) {
        if (!segments.empty()) segments.pop_back();
        if (!slash) segments.emplace_back();
      } else if (is_single_dot(buffer)) {
        if (!slash) segments.emplace_back();
      } else {
        segments.push_back(buffer);
      }
      buffer.clear();
      if (end || !slash) break;
    } else {
      append_escaped(buffer, std::string_view(&input[i], 1), Part::kPath);
    }
  }
  if (i < input.size() && input[i] == '?') {
    const size_t hash = input.find('#', i + 1);
    query.emplace();
    append_escaped(*query, std::string_view(input).substr(i + 1, hash - (i + 1)), Part::kQuery);
    i = hash == std::string::npos ? input.size() : hash;
  }
  if (i < input.size() && input[i] == '#') {
    fragment.emplace();
    append_escaped(*fragment, std::string_view(input).substr(i + 1), Part::kFragment);
  }

  std::string out(*origin);
  for (const std::string& segment : segments) {
    out += '/';
    out += segment;
  }
  if (query) out += '?' + *query;
  if (fragment) out += '#' + *fragment;
  return out;
}

}  // namespace dw
