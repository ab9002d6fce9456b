#include "platform/linux/page_address_protocol.h"

#include <charconv>
#include <vector>

namespace dw::desktop {

namespace {

std::string escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::optional<std::string> unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size()) return std::nullopt;
    switch (text[i]) {
      case '\\':
        out += '\\';
        break;
      case 't':
        out += '\t';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      default:
        return std::nullopt;
    }
  }
  return out;
}

std::vector<std::string_view> split_tabs(std::string_view line) {
  if (line.ends_with('\n')) line.remove_suffix(1);
  std::vector<std::string_view> parts;
  for (;;) {
    const size_t tab = line.find('\t');
    parts.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return parts;
    line.remove_prefix(tab + 1);
  }
}

template <class T>
std::optional<T> number(std::string_view text) {
  T value{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::string encode_request(const PageAddressRequest& request) {
  return std::to_string(request.number) + '\t' + std::to_string(request.pid) + '\t' +
         escape(request.window_title) + '\n';
}

std::optional<PageAddressRequest> decode_request(std::string_view line) {
  auto parts = split_tabs(line);
  if (parts.size() != 3) return std::nullopt;
  auto n = number<uint64_t>(parts[0]);
  auto pid = number<int32_t>(parts[1]);
  auto title = unescape(parts[2]);
  if (!n || !pid || !title) return std::nullopt;
  return PageAddressRequest{*n, *pid, std::move(*title)};
}

std::string encode_answer(const PageAddressAnswer& answer) {
  return std::to_string(answer.number) + '\t' + escape(answer.address.value_or("")) + '\n';
}

std::optional<PageAddressAnswer> decode_answer(std::string_view line) {
  auto parts = split_tabs(line);
  if (parts.size() != 2) return std::nullopt;
  auto n = number<uint64_t>(parts[0]);
  auto address = unescape(parts[1]);
  if (!n || !address) return std::nullopt;
  PageAddressAnswer answer{*n, std::nullopt};
  if (!address->empty()) answer.address = std::move(*address);
  return answer;
}

}  // namespace dw::desktop
