#include "config/inline_scripts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dw {
namespace {

using Scripts = std::vector<std::string>;

TEST(InlineScripts, Found) {
  struct Case {
    std::string_view html;
    Scripts scripts;
  };
  const Case cases[] = {
      {"<p>no scripts</p>", {}},
      {"<script>a()</script>", {"a()"}},
      {"<SCRIPT type=\"module\">b</ScRiPt >", {"b"}},
      {"<script></script>", {""}},
      {"<script src=\"/app.js\"></script>", {}},
      {"<script type=module SRC='/app.js'></script>", {}},
      {"<script defer src=/app.js></script>", {}},
      {"<script data-src=\"x\">d</script>", {"d"}},
      {"<script data-x=\"a>b\" data-y='c>'>e</script>", {"e"}},
      {"<!-- <script>hidden</script> --><script>shown</script>", {"shown"}},
      {"<scripts>f</scripts><script\n>g</script>", {"g"}},
      {"<script>one</script><p></p><script>two</script>", {"one", "two"}},
      {"<script>var s = '<b>';</script>", {"var s = '<b>';"}},
      // The parser turns CR LF and lone CR into LF before the browser hashes.
      {"<script>a\r\nb\rc</script>", {"a\nb\nc"}},
  };
  for (const Case& c : cases) {
    auto found = find_inline_scripts(c.html);
    ASSERT_TRUE(found.ok()) << c.html << ": " << found.error();
    EXPECT_EQ(*found, c.scripts) << c.html;
  }
}

TEST(InlineScripts, UnterminatedIsAnError) {
  for (std::string_view html : {"<script>never closed", "<script src=\"x></script>", "<script"}) {
    EXPECT_FALSE(find_inline_scripts(html).ok()) << html;
  }
}

TEST(InlineScripts, Hash) {
  EXPECT_EQ(script_hash(""), "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='");
  EXPECT_EQ(script_hash("alert(1)"), "'sha256-bhHHL3z2vDgxUt0W3dWQOrprscmda2Y5pLsLg4GF+pI='");
  EXPECT_EQ(script_hash("alert(1)").size(), 53u);
}

}  // namespace
}  // namespace dw
