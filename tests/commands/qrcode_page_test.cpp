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

}  // namespace
}  // namespace dw
