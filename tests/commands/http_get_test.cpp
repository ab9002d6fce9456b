#include "commands/http_get.h"

#include <gtest/gtest.h>

#include "support/local_http_server.h"

namespace dw {
namespace {

using testing::HttpConnection;
using testing::HttpRequest;
using testing::LocalHttpServer;

TEST(HttpGet, HttpsOnlyRefusesPlainHttpAndTooLargeBodiesAreMarked) {
  LocalHttpServer server(
      [](const HttpRequest&, HttpConnection& c) { c.respond(200, "OK", {}, "twelve bytes"); });
  HttpGet get;
  get.url = server.url("/");
  get.limits.max_body = 100;
  get.https_only = true;
  const HttpResult refused = http_get(get);
  EXPECT_EQ(refused.failure, HttpResult::Failure::kSend) << refused.error;
  EXPECT_TRUE(server.requests().empty());

  get.https_only = false;
  const HttpResult fetched = http_get(get);
  EXPECT_EQ(fetched.failure, HttpResult::Failure::kNone) << fetched.error;
  EXPECT_EQ(fetched.response.body, "twelve bytes");

  get.limits.max_body = 11;
  const HttpResult too_large = http_get(get);
  EXPECT_EQ(too_large.failure, HttpResult::Failure::kRead);
  EXPECT_TRUE(too_large.body_too_large);
}

}  // namespace
}  // namespace dw
