#include "commands/http_get.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <fmt/format.h>

#include <memory>
#include <mutex>
#include <string_view>

#include "core/ascii_lower.h"

namespace dw {

namespace {

// The HTTP library, loaded on first use: it brings a TLS stack and a dozen libraries that a
// tracker running all day in the background would otherwise keep in memory unused.
struct Curl {
  CURLcode (*global_init)(long);
  CURL* (*easy_init)();
  void (*easy_cleanup)(CURL*);
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
  CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
  CURLcode (*easy_perform)(CURL*);
  const char* (*easy_strerror)(CURLcode);
  void (*free)(void*);
  CURLU* (*url)();
  void (*url_cleanup)(CURLU*);
  CURLUcode (*url_get)(const CURLU*, CURLUPart, char**, unsigned int);
  CURLUcode (*url_set)(CURLU*, CURLUPart, const char*, unsigned int);
};

template <class F>
bool resolve(void* library, const char* name, F& f) {
  f = reinterpret_cast<F>(dlsym(library, name));
  return f != nullptr;
}

// Null when the library cannot be loaded or initialised.
const Curl* curl_api() {
  static std::once_flag once;
  static Curl api;
  static bool ready = false;
  std::call_once(once, [] {
    void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return;
    ready = resolve(library, "curl_global_init", api.global_init) &&
            resolve(library, "curl_easy_init", api.easy_init) &&
            resolve(library, "curl_easy_cleanup", api.easy_cleanup) &&
            resolve(library, "curl_easy_setopt", api.easy_setopt) &&
            resolve(library, "curl_easy_getinfo", api.easy_getinfo) &&
            resolve(library, "curl_easy_perform", api.easy_perform) &&
            resolve(library, "curl_easy_strerror", api.easy_strerror) &&
            resolve(library, "curl_free", api.free) && resolve(library, "curl_url", api.url) &&
            resolve(library, "curl_url_cleanup", api.url_cleanup) &&
            resolve(library, "curl_url_get", api.url_get) &&
            resolve(library, "curl_url_set", api.url_set) &&
            api.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  });
  return ready ? &api : nullptr;
}

std::string_view trim_blanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::string_view without_line_end(std::string_view s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// What the callbacks learn while curl runs; the header fields describe the latest response.
struct Transfer {
  size_t max_body = 0;
  long status = 0;
  std::string reason;
  bool has_location = false;
  std::optional<std::string> content_type;
  bool answered = false;  // the headers of the answer that counts are in
  bool status_failed = false;
  bool body_too_large = false;
  std::string body;

  void start_response(std::string_view status_line) {
    const size_t limit = max_body;
    *this = Transfer();
    max_body = limit;
    const size_t space = status_line.find(' ');
    if (space == std::string_view::npos) return;
    std::string_view rest = status_line.substr(space + 1);
    long code = 0;
    size_t i = 0;
    for (; i < rest.size() && i < 3 && rest[i] >= '0' && rest[i] <= '9'; ++i) {
      code = code * 10 + (rest[i] - '0');
    }
    status = code;
    reason = std::string(trim_blanks(rest.substr(i)));
  }
};

size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t length = size * count;
  const std::string_view line = without_line_end(std::string_view(data, length));
  if (line.starts_with("HTTP/")) {
    t->start_response(line);
    return length;
  }
  if (line.empty()) {
    const bool interim = t->status >= 100 && t->status < 200;
    const bool followed = t->status >= 300 && t->status < 400 && t->has_location;
    if (interim || followed) return length;
    t->answered = true;
    if (t->status >= 400 && t->status <= 599) {
      t->status_failed = true;
      return 0;  // ends the transfer before the body
    }
    return length;
  }
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos) return length;
  const std::string name = ascii_lower(trim_blanks(line.substr(0, colon)));
  const std::string_view value = trim_blanks(line.substr(colon + 1));
  if (name == "location") t->has_location = true;
  if (name == "content-type" && !t->content_type) t->content_type = std::string(value);
  return length;
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t length = size * count;
  t->answered = true;
  if (t->body.size() + length > t->max_body) {
    t->body_too_large = true;
    return 0;
  }
  t->body.append(data, length);
  return length;
}

struct CurlDeleter {
  const Curl* api;
  void operator()(CURL* c) const { api->easy_cleanup(c); }
};
struct UrlDeleter {
  const Curl* api;
  void operator()(CURLU* u) const { api->url_cleanup(u); }
};

std::optional<std::string> url_part(const Curl& api, CURLU* url, CURLUPart part) {
  char* text = nullptr;
  if (api.url_get(url, part, &text, 0) != CURLUE_OK || text == nullptr) return std::nullopt;
  std::string out(text);
  api.free(text);
  return out;
}

HttpResult client_failure(std::string text) {
  HttpResult r;
  r.failure = HttpResult::Failure::kClient;
  r.error = std::move(text);
  return r;
}

}  // namespace

std::optional<std::string> browser_form_url(const std::string& text) {
  const Curl* api = curl_api();
  if (api == nullptr) return std::nullopt;
  std::unique_ptr<CURLU, UrlDeleter> url(api->url(), UrlDeleter{api});
  if (!url || api->url_set(url.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
    return std::nullopt;
  }
  auto part = [api, &url](CURLUPart which) { return url_part(*api, url.get(), which); };
  auto scheme = part(CURLUPART_SCHEME);
  auto host = part(CURLUPART_HOST);
  if (!scheme || !host) return std::nullopt;
  std::string out = ascii_lower(*scheme) + "://";
  if (auto user = part(CURLUPART_USER)) {
    out += *user;
    if (auto password = part(CURLUPART_PASSWORD)) out += ":" + *password;
    out += '@';
  }
  out += ascii_lower(*host);
  if (auto port = part(CURLUPART_PORT)) {
    const bool default_port =
        (*scheme == "http" && *port == "80") || (*scheme == "https" && *port == "443");
    if (!default_port) out += ":" + *port;
  }
  out += part(CURLUPART_PATH).value_or("/");
  if (auto query = part(CURLUPART_QUERY)) out += "?" + *query;
  return out;
}

HttpResult http_get(const HttpGet& request) {
  const Curl* api = curl_api();
  if (api == nullptr) return client_failure("the HTTP library could not be initialised");
  std::unique_ptr<CURL, CurlDeleter> curl(api->easy_init(), CurlDeleter{api});
  if (!curl) return client_failure("the HTTP library could not make a request");
  CURL* c = curl.get();
  Transfer transfer;
  transfer.max_body = request.limits.max_body;
  char detail[CURL_ERROR_SIZE] = {};

  const char* protocols = request.https_only ? "https" : "http,https";
  const CURLcode set[] = {
      api->easy_setopt(c, CURLOPT_URL, request.url.c_str()),
      api->easy_setopt(c, CURLOPT_PROTOCOLS_STR, protocols),
      api->easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, protocols),
      api->easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L),
      api->easy_setopt(c, CURLOPT_MAXREDIRS, request.limits.max_redirects),
      api->easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS,
                       static_cast<long>(request.limits.connect_timeout.count())),
      api->easy_setopt(c, CURLOPT_TIMEOUT_MS,
                       static_cast<long>(request.limits.total_timeout.count())),
      api->easy_setopt(c, CURLOPT_NOSIGNAL, 1L),
      api->easy_setopt(c, CURLOPT_USERAGENT, request.user_agent.c_str()),
      api->easy_setopt(c, CURLOPT_REFERER, request.referer ? request.referer->c_str() : nullptr),
      api->easy_setopt(c, CURLOPT_HEADERFUNCTION, &on_header),
      api->easy_setopt(c, CURLOPT_HEADERDATA, &transfer),
      api->easy_setopt(c, CURLOPT_WRITEFUNCTION, &on_body),
      api->easy_setopt(c, CURLOPT_WRITEDATA, &transfer),
      api->easy_setopt(c, CURLOPT_ERRORBUFFER, detail),
  };
  for (CURLcode code : set) {
    if (code != CURLE_OK) return client_failure(api->easy_strerror(code));
  }

  const CURLcode done = api->easy_perform(c);

  HttpResult result;
  char* effective = nullptr;
  api->easy_getinfo(c, CURLINFO_EFFECTIVE_URL, &effective);
  const std::string final_url = effective != nullptr ? effective : request.url;
  result.response.final_url = browser_form_url(final_url).value_or(final_url);
  result.response.status = transfer.status;
  result.response.content_type = transfer.content_type;

  if (transfer.status_failed) {
    result.failure = HttpResult::Failure::kStatus;
    result.error = fmt::format("HTTP status {} error ({} {}) for url ({})",
                               transfer.status < 500 ? "client" : "server", transfer.status,
                               transfer.reason, result.response.final_url);
    return result;
  }
  if (done != CURLE_OK) {
    const std::string cause = detail[0] != '\0' ? detail : api->easy_strerror(done);
    if (transfer.body_too_large) {
      result.failure = HttpResult::Failure::kRead;
      result.body_too_large = true;
      result.error = fmt::format("the response body is larger than {} bytes", transfer.max_body);
    } else if (transfer.answered) {
      result.failure = HttpResult::Failure::kRead;
      result.error = fmt::format("error reading the response body: {}", cause);
    } else {
      result.failure = HttpResult::Failure::kSend;
      result.error = fmt::format("error sending request for url ({}): {}", request.url, cause);
    }
    return result;
  }
  long status = 0;
  api->easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  result.response.status = status;
  result.response.body = std::move(transfer.body);
  return result;
}

}  // namespace dw
