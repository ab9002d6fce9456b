#include "commands/qrcode_lookup.h"

#include <openssl/evp.h>

#include "commands/command.h"
#include "commands/http_get.h"
#include "commands/qrcode_page.h"
#include "core/json.h"
#include "core/unicode_trim.h"

namespace dw {

namespace {

constexpr std::string_view kUserAgent =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/122.0.0.0 Safari/537.36";

// The header's value when it is plain visible ASCII (tabs allowed), else "image/png".
std::string mime_type(const std::optional<std::string>& content_type) {
  if (!content_type) return "image/png";
  for (unsigned char c : *content_type) {
    if (c != '\t' && (c < 0x20 || c > 0x7E)) return "image/png";
  }
  return *content_type;
}

std::string base64(std::string_view bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()),
                                static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

struct Stage {
  std::string_view send;
  std::string_view status;
  std::string_view read;
};
constexpr Stage kPage{"获取二维码页面失败", "二维码页面响应异常", "读取二维码页面失败"};
constexpr Stage kImage{"获取二维码图片失败", "二维码图片响应异常", "读取二维码图片失败"};

Result<HttpResponse> fetch(HttpGet request, const Stage& stage) {
  HttpResult got = http_get(request);
  switch (got.failure) {
    case HttpResult::Failure::kNone:
      return std::move(got.response);
    case HttpResult::Failure::kClient:
      return command_failed("创建请求失败", got.error);
    case HttpResult::Failure::kSend:
      return command_failed(stage.send, got.error);
    case HttpResult::Failure::kStatus:
      return command_failed(stage.status, got.error);
    case HttpResult::Failure::kRead:
      return command_failed(stage.read, got.error);
  }
  return command_failed(stage.send, got.error);
}

}  // namespace

Result<std::string> resolve_qrcode_data_url(std::string_view authorize_url,
                                            const QrLookupTimeouts& timeouts) {
  if (trim_unicode(authorize_url).empty()) return make_error("authorize_url_empty");
  const HttpLimits base{
      .connect_timeout = timeouts.connect, .total_timeout = timeouts.total, .max_redirects = 10};

  // Read as a browser reads an address; what it refuses is never sent.
  auto page_url = resolve_page_url(authorize_url);
  if (!page_url.ok()) return command_failed(kPage.send, page_url.error());
  HttpLimits page_limits = base;
  page_limits.max_body = kQrPageLimit;
  DW_TRY(HttpResponse page, fetch(HttpGet{.url = *page_url,
                                          .user_agent = std::string(kUserAgent),
                                          .referer = std::nullopt,
                                          .limits = page_limits},
                                  kPage));

  const auto path = extract_qrcode_path(sanitize_utf8(page.body));
  if (!path) return make_error("qrcode_url_not_found");
  auto qr_url = resolve_qrcode_url(page.final_url, *path);
  if (!qr_url.ok()) return command_failed("拼接二维码 URL 失败", qr_url.error());

  HttpLimits image_limits = base;
  image_limits.max_body = kQrImageLimit;
  DW_TRY(HttpResponse image, fetch(HttpGet{.url = *qr_url,
                                           .user_agent = std::string(kUserAgent),
                                           .referer = page.final_url,
                                           .limits = image_limits},
                                   kImage));
  return "data:" + mime_type(image.content_type) + ";base64," + base64(image.body);
}

}  // namespace dw
