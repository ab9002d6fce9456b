// Finding the QR image's path in the sign-in page and resolving it against the page's address.

#include "commands/qrcode_page.h"

#include <gtest/gtest.h>

namespace dw {
namespace {

TEST(ExtractQrcodePath, EndsAtTheFirstDoubleQuoteElseTheFirstSingleQuoteElseThePageEnd) {
  struct Case {
    std::string_view page;
    std::optional<std::string> path;
  };
  const Case cases[] = {
      {R"(<img class="qrcode" src="/connect/qrcode/ABC" />)", "/connect/qrcode/ABC"},
      {"<img src='/connect/qrcode/ABC'>", "/connect/qrcode/ABC"},
      // A double quote anywhere later wins over the nearer single quote.
      {R"(<img src='/connect/qrcode/ABC'><a href="x">)", "/connect/qrcode/ABC'><a href="},
      {"text /connect/qrcode/", "/connect/qrcode/"},
      {R"(a "/connect/qrcode/1" b "/connect/qrcode/2")", "/connect/qrcode/1"},
      {"/CONNECT/QRCODE/x", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(extract_qrcode_path(c.page), c.path) << c.page;
}

TEST(ResolveQrcodeUrl, KeepsThePagesOriginAndEncodesTheRestAsABrowserDoes) {
  struct Case {
    std::string_view base;
    std::string_view path;
    std::string_view url;
  };
  const Case cases[] = {
      {"https://open.example.com/connect/qrconnect?appid=1", "/connect/qrcode/ABC",
       "https://open.example.com/connect/qrcode/ABC"},
      {"http://127.0.0.1:8080/a/b?c#d", "/connect/qrcode/ABC",
       "http://127.0.0.1:8080/connect/qrcode/ABC"},
      // The single-quote case: kept in the path, encoded in the query.
      {"https://h/",
       "/connect/qrcode/ABC'><a href=", "https://h/connect/qrcode/ABC'%3E%3Ca%20href="},
      {"https://h/", "/connect/qrcode/a'b?q='x'#f'", "https://h/connect/qrcode/a'b?q=%27x%27#f'"},
      {"https://h/", "  /connect/qrcode/ABC \n", "https://h/connect/qrcode/ABC"},
      {"https://h/", "/connect/qr\tcode/A\nB\rC", "https://h/connect/qrcode/ABC"},
      {"https://h/", "/connect/qrcode\\x\\y", "https://h/connect/qrcode/x/y"},
      {"https://h/", "/connect/qrcode/../img/./x", "https://h/connect/img/x"},
      {"https://h/", "/connect/qrcode/%2e%2E/x/.", "https://h/connect/x/"},
      {"https://h/", "/connect/qrcode/a b\"<>`{}",
       "https://h/connect/qrcode/a%20b%22%3C%3E%60%7B%7D"},
      {"https://h/", "/connect/qrcode/é", "https://h/connect/qrcode/%C3%A9"},
      {"https://h/", "/connect/qrcode/x?a b#c d`", "https://h/connect/qrcode/x?a%20b#c%20d%60"},
      {"https://h/", "/connect/qrcode/x?a\\b{}", "https://h/connect/qrcode/x?a\\b{}"},
      {"https://h/", "/connect/qrcode/%41", "https://h/connect/qrcode/%41"},
  };
  for (const Case& c : cases) {
    auto url = resolve_qrcode_url(c.base, c.path);
    ASSERT_TRUE(url.ok()) << c.path << ": " << url.error();
    EXPECT_EQ(*url, c.url) << c.path;
  }
  EXPECT_FALSE(resolve_qrcode_url("file:///tmp/x", "/connect/qrcode/a").ok());
  EXPECT_FALSE(resolve_qrcode_url("https://h/", "connect/qrcode/a").ok());
  EXPECT_FALSE(resolve_qrcode_url("https://h/", "//other/connect/qrcode/a").ok());
}

TEST(ResolvePageUrl, ReadsAnAddressAsABrowserDoes) {
  struct Case {
    std::string input;
    std::string url;  // or the reason it is refused
    bool ok = true;
  };
  const Case cases[] = {
      {"https://open.example.com/connect/qrconnect?appid=1&scope=snsapi_login#wechat_redirect",
       "https://open.example.com/connect/qrconnect?appid=1&scope=snsapi_login#wechat_redirect"},
      {"HTTPS://Open.Example.COM/A", "https://open.example.com/A"},
      {"https://h/a b?c d#e f", "https://h/a%20b?c%20d#e%20f"},
      {"  https://h/a\tb\n ", "https://h/ab"},
      {"https:\\\\h\\a\\b", "https://h/a/b"},
      {"https:h/x", "https://h/x"},
      {"https:///h/x", "https://h/x"},
      {"https://h/a/../b/./c", "https://h/b/c"},
      {"http://h:80/x", "http://h/x"},
      {"https://h:443", "https://h/"},
      {"https://h:0443/x", "https://h/x"},
      {"http://127.0.0.1:8080?q", "http://127.0.0.1:8080/?q"},
      {"https://h:/x", "https://h/x"},
      {"https://[::1]:8080/x", "https://[::1]:8080/x"},
      {"https://u:p w@h/", "https://u:p%20w@h/"},
      {"https://@h/", "https://h/"},
      {"https://h/x" + std::string(1, '\0') + "y", "https://h/x%00y"},
      {"https://h/é?é", "https://h/%C3%A9?%C3%A9"},
      {"https://H%41st/", "https://hast/"},
      {"open.example.com/x", "relative URL without a base", false},
      {"/connect/qrcode/x", "relative URL without a base", false},
      {"ftp://h/", "not an http or https URL: ftp", false},
      {"file:///etc/passwd", "not an http or https URL: file", false},
      {"https://", "empty host", false},
      {"https://u@/x", "empty host", false},
      {"https://h:99999/", "invalid port number", false},
      {"https://h:8a/", "invalid port number", false},
      {"https://a b/", "invalid domain character", false},
      {"https://h%2Fx/", "invalid domain character", false},
      {"https://h" + std::string(1, '\0') + "x/", "invalid domain character", false},
      {"https://[::g]/", "invalid IPv6 address", false},
  };
  for (const Case& c : cases) {
    auto url = resolve_page_url(c.input);
    ASSERT_EQ(url.ok(), c.ok) << c.input;
    EXPECT_EQ(c.ok ? *url : url.error(), c.url) << c.input;
  }
}

}  // namespace
}  // namespace dw
