#include "config/serve_asset.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "config/build_values.h"
#include "config/content_security_policy.h"
#include "config/deployment.h"
#include "config/inline_scripts.h"
#include "config/mime_type.h"
#include "support/temp_dir.h"

namespace dw {
namespace {

namespace fs = std::filesystem;

using testing::read_file;

std::string deflate(std::string_view bytes) {
  uLongf size = compressBound(bytes.size());
  std::string out(size, '\0');
  EXPECT_EQ(compress(reinterpret_cast<Bytef*>(out.data()), &size,
                     reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()),
            Z_OK);
  out.resize(size);
  return out;
}

TEST(ServeAsset, EveryFileOfTheUiFolderInflatesToItsSource) {
  const fs::path ui(build_values::kUiDir);
  std::set<std::string> on_disk;
  for (const auto& entry : fs::recursive_directory_iterator(ui)) {
    if (!entry.is_regular_file()) continue;
    const std::string path = "/" + entry.path().lexically_relative(ui).generic_string();
    on_disk.insert(path);
    const ServedAsset served = serve_asset(path);
    ASSERT_EQ(served.status, 200) << path;
    EXPECT_EQ(served.body, read_file(entry.path())) << path;
    EXPECT_EQ(served.mime_type, mime_type_for(path)) << path;
  }
  std::set<std::string> in_table;
  for (const EmbeddedAsset& asset : embedded_assets().assets) in_table.emplace(asset.path);
  EXPECT_EQ(in_table, on_disk);
  EXPECT_TRUE(on_disk.contains("/index.html"));
}

TEST(ServeAsset, PagePolicyCarriesTheHashOfEachInlineScript) {
  const std::string source = read_file(fs::path(build_values::kUiDir) / "index.html");
  auto scripts = find_inline_scripts(source);
  ASSERT_TRUE(scripts.ok()) << scripts.error();
  std::vector<std::string> hashes;
  for (const std::string& s : *scripts) hashes.push_back(script_hash(s));
  const std::vector<std::string_view> views(hashes.begin(), hashes.end());

  const ServedAsset served = serve_asset("/index.html");
  EXPECT_EQ(served.content_security_policy,
            add_script_hashes(build_content_security_policy(kShippedDeployment), views));
}

TEST(ServeAsset, RequestPaths) {
  struct Case {
    std::string_view path;
    int status;
  };
  const Case cases[] = {
      {"/index.html", 200},
      {"/", 200},
      {"", 200},
      {"index.html", 200},
      {"/index.html?v=2#top", 200},
      {"/index%2ehtml", 200},
      {"/nope.js", 404},
      {"/INDEX.HTML", 404},
      {"/index.html/", 404},
      {"/../index.html", 404},
      {"//index.html", 404},
      {"/index.html%", 404},
      {"/index%zzhtml", 404},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(serve_asset(c.path).status, c.status) << c.path;
  }
}

TEST(ServeAsset, FixtureTable) {
  const std::string page = "<script>x()</script>";
  const std::string page_z = deflate(page);
  const std::string style_z = deflate("body{}");
  const std::array<std::string_view, 1> global{"'sha256-G'"};
  const std::array<std::string_view, 2> own{"'sha256-G'", "'sha256-P'"};
  const std::array<PageScriptHashes, 1> pages{{{"/a.html", own}}};
  const std::array<EmbeddedAsset, 4> table{{
      {"/a.html", "text/html", page_z, page.size()},
      {"/b.css", "text/css", style_z, 6},
      {"/short.css", "text/css", style_z, 5},  // the recorded size is wrong
      {"/broken.css", "text/css", "not zlib", 6},
  }};
  const EmbeddedAssets assets{table, global, pages};
  const std::string_view policy = "default-src 'self'; script-src 'self'";

  const ServedAsset a = serve_asset(assets, policy, "/a.html");
  EXPECT_EQ(a.status, 200);
  EXPECT_EQ(a.body, page);
  EXPECT_EQ(a.mime_type, "text/html");
  EXPECT_EQ(a.content_security_policy,
            "default-src 'self'; script-src 'self' 'sha256-G' 'sha256-P'");

  const ServedAsset b = serve_asset(assets, policy, "/b.css");
  EXPECT_EQ(b.status, 200);
  EXPECT_EQ(b.body, "body{}");
  EXPECT_EQ(b.content_security_policy, "default-src 'self'; script-src 'self' 'sha256-G'");

  EXPECT_EQ(serve_asset(assets, policy, "/short.css").status, 500);
  EXPECT_EQ(serve_asset(assets, policy, "/broken.css").status, 500);
  const ServedAsset missing = serve_asset(assets, policy, "/");
  EXPECT_EQ(missing.status, 404);
  EXPECT_TRUE(missing.body.empty());
}

}  // namespace
}  // namespace dw
