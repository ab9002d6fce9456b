#include "config/app_context.h"

#include <gtest/gtest.h>

#include "config/content_security_policy.h"
#include "config/context_thread.h"
#include "config/deployment.h"
#include "test_deployment.h"

namespace dw {
namespace {

TEST(AppContext, BuiltOnItsOwnThreadAsShipped) {
  auto built = build_context_on_thread(embedded_assets());
  ASSERT_TRUE(built.ok()) << built.error();
  const AppContext& ctx = *built;

  EXPECT_EQ(ctx.config.product_name, "Dayweaver");
  EXPECT_EQ(ctx.config.version, "0.1.70");
  EXPECT_EQ(ctx.config.identifier, "com.dayweaver.desktop");

  ASSERT_EQ(ctx.config.windows.size(), 1u);
  const MainWindowSettings& w = ctx.config.windows[0];
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.url, "index.html");
  EXPECT_EQ(w.title, "Dayweaver");
  EXPECT_EQ(w.size.width, 1280);
  EXPECT_EQ(w.size.height, 800);
  EXPECT_EQ(w.min_size.width, 1024);
  EXPECT_EQ(w.min_size.height, 600);
  EXPECT_FALSE(w.max_size.has_value());
  EXPECT_TRUE(w.centered && w.resizable && w.visible && w.focused && w.decorations);
  EXPECT_FALSE(w.fullscreen || w.maximized || w.always_on_top || w.zoom_hotkeys_enabled);

  EXPECT_EQ(ctx.package.name, "Dayweaver");
  EXPECT_EQ(ctx.package.version.major, 0u);
  EXPECT_EQ(ctx.package.version.minor, 1u);
  EXPECT_EQ(ctx.package.version.patch, 70u);
  EXPECT_TRUE(ctx.package.version.pre_release.empty() && ctx.package.version.build.empty());
  EXPECT_EQ(ctx.package.authors, "Dayweaver Team");
  EXPECT_EQ(ctx.package.description, "时间追踪与效率管理应用");
  EXPECT_EQ(ctx.package.short_name, "dayweaver");

  EXPECT_EQ(ctx.default_window_icon.width, 32);
  EXPECT_EQ(ctx.default_window_icon.height, 32);
  EXPECT_EQ(ctx.default_window_icon.rgba.size(), 4096u);

  // Taken over in place, not copied.
  EXPECT_EQ(ctx.assets.assets.data(), embedded_assets().assets.data());
  EXPECT_EQ(ctx.access.allowed.size(), 126u);
  EXPECT_EQ(ctx.config.security.asset_protocol_scope,
            (std::vector<std::string>{"$APPDATA/**", "$RESOURCE/**"}));
  EXPECT_EQ(ctx.config.security.content_security_policy,
            build_content_security_policy(kShippedDeployment));
  EXPECT_TRUE(ctx.shell_open.matches("http://localhost:1420/"));
  EXPECT_EQ(ctx.shell_open.text(), ctx.config.shell.open);
}

TEST(AppContext, UpdaterNeedsAKey) {
  Deployment d = config_test::kTestDeployment;
  GeneratedConfig off = make_generated_config(d);
  EXPECT_EQ(off.updater.endpoints, std::vector<std::string>{"https://dl.maker.test/latest.json"});
  EXPECT_FALSE(off.updater.enabled());
  d.updater_pubkey = "cHVibGljIGtleQ==";
  GeneratedConfig on = make_generated_config(d);
  EXPECT_TRUE(on.updater.enabled());
  EXPECT_EQ(on.updater.pubkey, "cHVibGljIGtleQ==");
}

TEST(SemanticVersion, Parse) {
  auto full = parse_semantic_version("1.22.333-rc.1+build-5");
  ASSERT_TRUE(full.ok()) << full.error();
  EXPECT_EQ(full->major, 1u);
  EXPECT_EQ(full->minor, 22u);
  EXPECT_EQ(full->patch, 333u);
  EXPECT_EQ(full->pre_release, "rc.1");
  EXPECT_EQ(full->build, "build-5");
  for (std::string_view bad : {"", "1.2", "1.2.3.4", "01.2.3", "1.2.x", "1.2.3-", "1.2.3-a..b",
                               "1.2.3+", "-1.2.3", "1.2.3 "}) {
    EXPECT_FALSE(parse_semantic_version(bad).ok()) << bad;
  }
}

TEST(SemanticVersion, PrecedenceRisesAlongTheChain) {
  // Each is below the next; the build part never counts.
  const std::string_view chain[] = {
      "0.1.9",         "0.1.70-alpha",   "0.1.70-alpha.1", "0.1.70-alpha.beta",
      "0.1.70-beta.2", "0.1.70-beta.11", "0.1.70-rc.1",    "0.1.70",
      "0.2.0",         "1.0.0",          "10.0.0"};
  for (size_t i = 0; i + 1 < std::size(chain); ++i) {
    const SemanticVersion lower = *parse_semantic_version(chain[i]);
    const SemanticVersion higher = *parse_semantic_version(chain[i + 1]);
    EXPECT_TRUE(precedence(lower, higher) < 0) << chain[i] << " < " << chain[i + 1];
    EXPECT_TRUE(precedence(higher, lower) > 0) << chain[i + 1] << " > " << chain[i];
  }
  EXPECT_TRUE(
      precedence(*parse_semantic_version("0.1.70+a"), *parse_semantic_version("0.1.70+b")) == 0);
}

}  // namespace
}  // namespace dw
