#include "commands/qrcode_page.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "core/ascii_lower.h"
#include "core/unicode_trim.h"

namespace dw {

namespace {

constexpr std::string_view kQrMarker = "/connect/qrcode/";

enum class Part { kUserinfo, kPath, kQuery, kFragment };

// Whether a browser percent-encodes the byte `c` in that part of an http(s) URL.
bool needs_escape(unsigned char c, Part part) {
  if (c < 0x20 || c > 0x7E) return true;
  if (part == Part::kUserinfo &&
      std::string_view("/:;=@[\\]^|").find(static_cast<char>(c)) != std::string_view::npos) {
    return true;
  }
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
      return part == Part::kPath || part == Part::kUserinfo;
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
bool is_slash(char c) { return c == '/' || c == '\\'; }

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

// `origin` followed by `input` (blanks already stripped), which starts with a slash: the path
// with "\\" read as "/" and its dot segments removed, then the query and the fragment, each
// percent-encoded as a browser does.
std::string join_path(std::string_view origin, std::string_view input) {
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
      append_escaped(buffer, input.substr(i, 1), Part::kPath);
    }
  }
  if (i < input.size() && input[i] == '?') {
    const size_t hash = input.find('#', i + 1);
    query.emplace();
    append_escaped(*query, input.substr(i + 1, hash - (i + 1)), Part::kQuery);
    i = hash == std::string_view::npos ? input.size() : hash;
  }
  if (i < input.size() && input[i] == '#') {
    fragment.emplace();
    append_escaped(*fragment, input.substr(i + 1), Part::kFragment);
  }

  std::string out(origin);
  for (const std::string& segment : segments) {
    out += '/';
    out += segment;
  }
  if (query) out += '?' + *query;
  if (fragment) out += '#' + *fragment;
  return out;
}

std::string percent_decoded(std::string_view text) {
  const auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(c | 0x20);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
  };
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
      out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// A host name as a browser keeps it: percent-decoded and lower-cased; refused when it holds a
// character no domain may hold. An IPv6 literal keeps its brackets.
Result<std::string> read_host(std::string_view text) {
  if (text.empty()) return make_error("empty host");
  if (text.front() == '[') {
    if (text.back() != ']' || text.size() < 3) return make_error("invalid IPv6 address");
    for (char c : text.substr(1, text.size() - 2)) {
      if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') {
        return make_error("invalid IPv6 address");
      }
    }
    return ascii_lower(text);
  }
  const std::string host = ascii_lower(percent_decoded(text));
  for (unsigned char c : host) {
    if (c <= 0x20 || c == 0x7F ||
        std::string_view("#%/:<>?@[\\]^|").find(static_cast<char>(c)) != std::string_view::npos) {
      return make_error("invalid domain character");
    }
  }
  if (host.empty()) return make_error("empty host");
  return host;
}

// The port as written after the host, without the scheme's default; empty for none.
Result<std::string> read_port(std::string_view text, std::string_view scheme) {
  if (text.empty()) return std::string();
  unsigned value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return make_error("invalid port number");
    value = value * 10 + static_cast<unsigned>(c - '0');
    if (value > 65535) return make_error("invalid port number");
  }
  if ((scheme == "http" && value == 80) || (scheme == "https" && value == 443))
    return std::string();
  return std::to_string(value);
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
  if (input.empty() || !is_slash(input[0])) return make_error("relative URL without a base");
  if (input.size() > 1 && is_slash(input[1])) {
    return make_error("a reference with a host is not a path");
  }
  return join_path(*origin, input);
}

Result<std::string> resolve_page_url(std::string_view text) {
  const std::string input = strip_url_blanks(text);
  const size_t colon = input.find(':');
  const auto scheme_char = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
  };
  if (colon == std::string::npos || colon == 0 ||
      !std::isalpha(static_cast<unsigned char>(input[0])) ||
      !std::all_of(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(colon),
                   scheme_char)) {
    return make_error("relative URL without a base");
  }
  const std::string scheme = ascii_lower(std::string_view(input).substr(0, colon));
  if (scheme != "http" && scheme != "https") {
    return make_error(fmt::format("not an http or https URL: {}", scheme));
  }

  // Any run of slashes or backslashes leads to the authority.
  size_t start = colon + 1;
  while (start < input.size() && is_slash(input[start])) ++start;
  const size_t end = std::min(input.find_first_of("/\\?#", start), input.size());
  std::string_view authority = std::string_view(input).substr(start, end - start);

  std::string origin = scheme + "://";
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos) {
    const std::string_view credentials = authority.substr(0, at);
    const size_t split = credentials.find(':');
    std::string userinfo;
    append_escaped(userinfo, credentials.substr(0, split), Part::kUserinfo);
    if (split != std::string_view::npos && split + 1 < credentials.size()) {
      userinfo += ':';
      append_escaped(userinfo, credentials.substr(split + 1), Part::kUserinfo);
    }
    if (!userinfo.empty()) origin += userinfo + '@';
    authority.remove_prefix(at + 1);
  }
  const size_t bracket = authority.find(']');
  const size_t port_colon = authority.find(':', bracket == std::string_view::npos ? 0 : bracket);
  DW_TRY(std::string host, read_host(authority.substr(0, port_colon)));
  origin += host;
  if (port_colon != std::string_view::npos) {
    DW_TRY(std::string port, read_port(authority.substr(port_colon + 1), scheme));
    if (!port.empty()) origin += ':' + port;
  }

  // The path is at least "/".
  std::string rest = input.substr(end);
  if (rest.empty() || !is_slash(rest[0])) rest.insert(rest.begin(), '/');
  return join_path(origin, rest);
}

}  // namespace dw
