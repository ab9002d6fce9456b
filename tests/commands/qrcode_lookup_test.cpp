// The QR lookup against a scripted server on 127.0.0.1: redirects, referer, statuses, content
// types, and servers that loop, point elsewhere, drip or never stop sending.

#include "commands/qrcode_lookup.h"

#include <gtest/gtest.h>

#include <chrono>

#include "support/local_http_server.h"

namespace dw {
namespace {

using namespace std::chrono_literals;
using testing::HttpConnection;
using testing::HttpRequest;
using testing::LocalHttpServer;

constexpr std::string_view kChrome =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/122.0.0.0 Safari/537.36";

// Short time-outs so the hostile cases end quickly.
const QrLookupTimeouts kFast{.connect = 2s, .total = 1500ms};

std::string page_with(std::string_view src) {
  return "<html><img class=\"qrcode\" src=\"" + std::string(src) + "\"/></html>";
}

// Serves the page at /page and the image at /connect/qrcode/ABC unless the test says more.
struct Site {
  std::function<bool(const HttpRequest&, HttpConnection&)> extra;
  std::vector<std::string> image_headers = {"Content-Type: image/png"};
  std::string image = "\x89PNG";
  std::string page = page_with("/connect/qrcode/ABC");

  LocalHttpServer::Handler handler() {
    return [this](const HttpRequest& r, HttpConnection& c) {
      if (extra && extra(r, c)) return;
      if (r.target == "/page") return c.respond(200, "OK", {"Content-Type: text/html"}, page);
      if (r.target == "/connect/qrcode/ABC") return c.respond(200, "OK", image_headers, image);
      c.respond(404, "Not Found", {}, "");
    };
  }
};

TEST(QrcodeLookup, FollowsRedirectsAndFetchesTheImageWithThePageAsReferer) {
  Site site;
  site.page = page_with("/connect/qrcode/../qrcode/ABC");
  site.image = std::string("\xff\xd8\xff", 3);
  site.image_headers = {"Content-Type: image/jpeg"};
  site.extra = [](const HttpRequest& r, HttpConnection& c) {
    if (r.target == "/start") return c.redirect(302, "/hop"), true;
    if (r.target == "/hop") return c.redirect(301, "/page?from=hop"), true;
    if (r.target == "/page?from=hop") {
      return c.respond(200, "OK", {}, page_with("/connect/qrcode/../qrcode/ABC")), true;
    }
    return false;
  };
  LocalHttpServer server(site.handler());
  auto data = resolve_qrcode_data_url(server.url("/start"), kFast);
  ASSERT_TRUE(data.ok()) << data.error();
  EXPECT_EQ(*data, "data:image/jpeg;base64,/9j/");

  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[3].target, "/connect/qrcode/ABC");
  EXPECT_EQ(requests[3].headers.at("referer"), server.url("/page?from=hop"));
  EXPECT_EQ(requests[3].headers.at("user-agent"), kChrome);
  EXPECT_EQ(requests[0].headers.at("user-agent"), kChrome);
  EXPECT_EQ(requests[0].headers.count("referer"), 0u);
}

TEST(QrcodeLookup, AnswersStatusAndContentErrorsWithTheirTexts) {
  struct Case {
    std::string name;
    std::function<void(Site&)> script;
    std::string answer_prefix;
  };
  auto page_status = [](int status, std::string reason) {
    return [status, reason](Site& s) {
      s.extra = [status, reason](const HttpRequest& r, HttpConnection& c) {
        if (r.target != "/page") return false;
        c.respond(status, reason, {}, status == 204 ? "" : "/connect/qrcode/ABC");
        return true;
      };
    };
  };
  const std::vector<Case> cases = {
      {"404", page_status(404, "Not Found"),
       "二维码页面响应异常: HTTP status client error (404 Not Found) for url (http://127.0.0.1:"},
      {"500", page_status(500, "Internal Server Error"),
       "二维码页面响应异常: HTTP status server error (500 Internal Server Error) for url"},
      {"204", page_status(204, "No Content"), "qrcode_url_not_found"},
      {"no path", [](Site& s) { s.page = "<html>nothing here</html>"; }, "qrcode_url_not_found"},
      {"image 404", [](Site& s) { s.page = page_with("/connect/qrcode/missing"); },
       "二维码图片响应异常: HTTP status client error (404 Not Found)"},
  };
  for (const Case& c : cases) {
    Site site;
    c.script(site);
    LocalHttpServer server(site.handler());
    auto data = resolve_qrcode_data_url(server.url("/page"), kFast);
    ASSERT_FALSE(data.ok()) << c.name;
    EXPECT_TRUE(data.error().starts_with(c.answer_prefix)) << c.name << ": " << data.error();
  }
}

TEST(QrcodeLookup, TakesTheMimeTypeFromAPlainContentTypeElsePng) {
  struct Case {
    std::vector<std::string> headers;
    std::string image;
    std::string data_url;
  };
  const Case cases[] = {
      {{"Content-Type: image/jpeg"}, "abc", "data:image/jpeg;base64,YWJj"},
      {{}, "ab", "data:image/png;base64,YWI="},
      {{"Content-Type:"}, "a", "data:;base64,YQ=="},
      {{"Content-Type: image/png; q=\"1\"\t"}, "", "data:image/png; q=\"1\";base64,"},
      {{"Content-Type: image/gif", "Content-Type: image/webp"}, "", "data:image/gif;base64,"},
      {{"Content-Type: image/\xc3\xa9"}, "", "data:image/png;base64,"},
  };
  for (const Case& c : cases) {
    Site site;
    site.image_headers = c.headers;
    site.image = c.image;
    LocalHttpServer server(site.handler());
    auto data = resolve_qrcode_data_url(server.url("/page"), kFast);
    ASSERT_TRUE(data.ok()) << data.error();
    EXPECT_EQ(*data, c.data_url);
  }
}

TEST(QrcodeLookup, SingleQuotedMarkupResolvesUpToTheNextDoubleQuote) {
  Site site;
  site.page = "<img src='/connect/qrcode/ABC'><a href=\"/x\">";
  site.extra = [](const HttpRequest& r, HttpConnection& c) {
    if (r.target != "/connect/qrcode/ABC'%3E%3Ca%20href=") return false;
    c.respond(200, "OK", {"Content-Type: image/png"}, "q");
    return true;
  };
  LocalHttpServer server(site.handler());
  auto data = resolve_qrcode_data_url(server.url("/page"), kFast);
  ASSERT_TRUE(data.ok()) << data.error();
  EXPECT_EQ(*data, "data:image/png;base64,cQ==");
}

TEST(QrcodeLookup, AnEmptyAddressIsRefusedWithoutAnyRequest) {
  for (std::string_view url : {"", "   ", "\t\n \r", "\u3000"}) {
    auto data = resolve_qrcode_data_url(url, kFast);
    ASSERT_FALSE(data.ok());
    EXPECT_EQ(data.error(), "authorize_url_empty");
  }
  // Blanks around an address and line breaks in it are read past, as a browser does.
  Site site;
  LocalHttpServer server(site.handler());
  auto padded = resolve_qrcode_data_url("  " + server.url("/pa\nge") + " \n", kFast);
  ASSERT_TRUE(padded.ok()) << padded.error();
  EXPECT_EQ(server.requests().front().target, "/page");
}

TEST(QrcodeLookup, TheAddressIsReadAsABrowserReadsItOrRefusedWithoutAnyRequest) {
  Site site;
  site.extra = [](const HttpRequest& r, HttpConnection& c) {
    if (r.target != "/sign%20in/page?a%20b") return false;
    return c.respond(200, "OK", {}, page_with("/connect/qrcode/ABC")), true;
  };
  LocalHttpServer server(site.handler());
  const std::string base = server.url("");
  const std::string backslashed = "http:\\\\" + base.substr(std::string("http://").size());
  for (const std::string& url : {base + "/sign in/page?a b", backslashed + "\\sign in\\page?a b",
                                 base + "/x/../sign in/./page?a b"}) {
    auto data = resolve_qrcode_data_url(url, kFast);
    ASSERT_TRUE(data.ok()) << url << ": " << data.error();
    EXPECT_EQ(*data, "data:image/png;base64,iVBORw==");
  }
  const size_t asked = server.requests().size();
  EXPECT_EQ(asked, 6u);
  for (const auto& [url, answer] : std::vector<std::pair<std::string, std::string>>{
           {"https://open example.com/x", "获取二维码页面失败: invalid domain character"},
           {"open.example.com/x", "获取二维码页面失败: relative URL without a base"},
           {"http://127.0.0.1:99999/x", "获取二维码页面失败: invalid port number"}}) {
    auto data = resolve_qrcode_data_url(url, kFast);
    ASSERT_FALSE(data.ok()) << url;
    EXPECT_EQ(data.error(), answer);
  }
  EXPECT_EQ(server.requests().size(), asked);
}

TEST(QrcodeLookup, HostileServersEndInTheirErrorWithinTheTimeOuts) {
  std::atomic<int> loops{0};
  Site site;
  site.extra = [&loops](const HttpRequest& r, HttpConnection& c) {
    if (r.target == "/loop") return ++loops, c.redirect(302, "/loop"), true;
    if (r.target == "/to-file") return c.redirect(302, "file:///etc/passwd"), true;
    if (r.target == "/to-ftp") return c.redirect(302, "ftp://127.0.0.1/x"), true;
    if (r.target == "/drip" || r.target == "/connect/qrcode/drip") {
      c.send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
      while (c.send("/")) std::this_thread::sleep_for(50ms);
      return true;
    }
    if (r.target == "/silent") {
      while (!c.stopping() && c.send("")) std::this_thread::sleep_for(50ms);
      return true;
    }
    if (r.target == "/huge" || r.target == "/connect/qrcode/huge") {
      c.send("HTTP/1.1 200 OK\r\nContent-Length: 1073741824\r\n\r\n");
      const std::string chunk(64 * 1024, 'x');
      for (int i = 0; i < 16384 && c.send(chunk); ++i) {
      }
      return true;
    }
    if (r.target == "/drip-image")
      return c.respond(200, "OK", {}, page_with("/connect/qrcode/drip")), true;
    if (r.target == "/huge-image")
      return c.respond(200, "OK", {}, page_with("/connect/qrcode/huge")), true;
    return false;
  };
  LocalHttpServer server(site.handler());
  struct Case {
    std::string url;
    std::string answer_prefix;
  };
  const Case cases[] = {
      {server.url("/loop"), "获取二维码页面失败: "},
      {server.url("/to-file"), "获取二维码页面失败: "},
      {server.url("/to-ftp"), "获取二维码页面失败: "},
      {"file:///etc/passwd", "获取二维码页面失败: "},
      {"ftp://127.0.0.1/", "获取二维码页面失败: "},
      {server.url("/silent"), "获取二维码页面失败: "},
      {server.url("/drip"), "读取二维码页面失败: "},
      {server.url("/huge"), "读取二维码页面失败: the response body is larger than 5242880 bytes"},
      {server.url("/drip-image"), "读取二维码图片失败: "},
      {server.url("/huge-image"),
       "读取二维码图片失败: the response body is larger than 2097152 bytes"},
  };
  for (const Case& c : cases) {
    const auto start = std::chrono::steady_clock::now();
    auto data = resolve_qrcode_data_url(c.url, kFast);
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_FALSE(data.ok()) << c.url;
    EXPECT_TRUE(data.error().starts_with(c.answer_prefix)) << c.url << ": " << data.error();
    EXPECT_LT(took, 10s) << c.url;  // a hang guard, not a speed target
  }
  EXPECT_EQ(loops, 11);  // the first request and ten redirects
}

TEST(QrcodeLookup, AClosedPortIsASendError) {
  std::string url;
  {
    Site site;
    LocalHttpServer server(site.handler());
    url = server.url("/page");
  }
  auto data = resolve_qrcode_data_url(url, kFast);
  ASSERT_FALSE(data.ok());
  EXPECT_TRUE(data.error().starts_with("获取二维码页面失败: error sending request for url (" + url))
      << data.error();
}

}  // namespace
}  // namespace dw
