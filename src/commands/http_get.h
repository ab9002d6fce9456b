#pragma once
// One bounded GET over libcurl: http and https only (redirects included, at most a set number),
// connect and total time-outs, and a cap on the body, so that no server can hang the caller or
// fill its memory.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace dw {

struct HttpLimits {
  std::chrono::milliseconds connect_timeout{std::chrono::seconds(10)};
  std::chrono::milliseconds total_timeout{std::chrono::seconds(30)};  // per request
  long max_redirects = 10;
  size_t max_body = 0;
};

struct HttpGet {
  std::string url;
  std::string user_agent;
  std::optional<std::string> referer;
  HttpLimits limits;
  // Neither the request nor a redirect may leave https.
  bool https_only = false;
};

struct HttpResponse {
  long status = 0;
  // The address the answer came from, after redirects, in the form a browser writes it.
  std::string final_url;
  // The first content-type header's value, blanks around it removed; absent without one.
  std::optional<std::string> content_type;
  std::string body;
};

struct HttpResult {
  enum class Failure {
    kNone,
    kClient,  // the request could not be set up
    kSend,    // no answer: address, connection, TLS, redirects, time-out before the answer
    kStatus,  // the answer's status is 400 to 599; its body is not read
    kRead,    // the body broke off, took too long or passed max_body
  };
  Failure failure = Failure::kNone;
  bool body_too_large = false;  // kRead because the body passed max_body
  std::string error;            // the description of the failure
  HttpResponse response;
};

HttpResult http_get(const HttpGet& request);

// `url` as a browser writes an http(s) address: scheme and host in lower case, the default port
// left out, dot segments removed.
std::optional<std::string> browser_form_url(const std::string& url);

}  // namespace dw
