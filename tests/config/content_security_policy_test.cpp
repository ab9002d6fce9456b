#include "config/content_security_policy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/deployment.h"
#include "test_deployment.h"

namespace dw {
namespace {

constexpr std::string_view kExpected =
    "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' "
    "asset: http://asset.localhost https://asset.localhost data: https://favicon.search.test "
    "https://*.static.search.test https://icons.other.test; connect-src 'self' "
    "https://api.maker.test https://*.maker.test; font-src 'self' data:";

TEST(ContentSecurityPolicy, ExactText) {
  EXPECT_EQ(build_content_security_policy(config_test::kTestDeployment), kExpected);
}

TEST(ContentSecurityPolicy, ShippedPolicyKeepsTheSixDirectivesInOrder) {
  const std::string policy = build_content_security_policy(kShippedDeployment);
  std::vector<std::string> names;
  std::size_t start = 0;
  for (;;) {
    const auto end = policy.find("; ", start);
    const std::string directive = policy.substr(start, end - start);
    names.push_back(directive.substr(0, directive.find(' ')));
    if (end == std::string::npos) break;
    start = end + 2;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"default-src", "script-src", "style-src", "img-src",
                                             "connect-src", "font-src"}));
  EXPECT_FALSE(policy.ends_with(";"));
}

TEST(ContentSecurityPolicy, ScriptHashesGoIntoScriptSrcOnly) {
  const std::vector<std::string_view> hashes{"'sha256-A'", "'sha256-B'", "'sha256-A'"};
  EXPECT_EQ(add_script_hashes("default-src 'self'; script-src 'self'; font-src data:", hashes),
            "default-src 'self'; script-src 'self' 'sha256-A' 'sha256-B'; font-src data:");
  // Already present: not repeated. A look-alike directive is left alone.
  EXPECT_EQ(add_script_hashes("script-src-elem 'none'; script-src 'self' 'sha256-B'", hashes),
            "script-src-elem 'none'; script-src 'self' 'sha256-B' 'sha256-A'");
  EXPECT_EQ(add_script_hashes("default-src 'self'", hashes), "default-src 'self'");
  EXPECT_EQ(add_script_hashes(kExpected, {}), kExpected);
}

}  // namespace
}  // namespace dw
