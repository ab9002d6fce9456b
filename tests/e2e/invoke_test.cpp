// dayweaver-invoke as a whole program: start-up, the shell's own replies and the driver's lines.

#include "invoke_fixture.h"

namespace {

using dw::testing::DriverRun;
using dw::testing::InvokeTest;

TEST_F(InvokeTest, CreatesAndMigratesTheDatabaseAndAnswersAsThePage) {
  DriverRun r = run({
      R"({"cmd":"log_frontend","args":{"scope":"ui","message":"hello","meta":{"b":1,"a":2}}})",
      R"({"cmd":"no_such_command","args":{}})",
      R"({"cmd":"log_frontend","args":{"scope":"ui"}})",
      R"({"cmd":"log_frontend","args":{"scope":"   ","message":"m"}})",
      R"({"cmd":"log_frontend","args":{"scope":"  ","scope":"a","message":"m"}})",
      R"({"cmd":"log_frontend"})",
  });
  ASSERT_EQ(r.exit_code, 0) << r.errors;
  EXPECT_EQ(
      r.replies,
      (std::vector<std::string>{
          R"({"ok":null})",
          R"({"err":"Command no_such_command not found"})",
          R"({"err":"invalid args `message` for command `log_frontend`: command log_frontend missing required key message"})",
          R"({"err":"log_message_invalid"})",
          R"({"ok":null})",
          R"({"err":"invalid args `scope` for command `log_frontend`: command log_frontend missing required key scope"})",
      }));
  EXPECT_NE(r.errors.find(R"(INFO [dayweaver_lib::commands] [ui] hello {"a":2,"b":1})"),
            std::string::npos)
      << r.errors;
  EXPECT_EQ(count("SELECT COUNT(*) FROM categories"), 7);
  EXPECT_GT(count("SELECT COUNT(*) FROM rules"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM protection_shields WHERE id = 'main'"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM pragma_table_info('activity_events') "
                  "WHERE name = 'page_title'"),
            1);

  // A second run over the same directory starts cleanly on the migrated file.
  DriverRun again = run({R"({"cmd":"log_frontend","args":{"scope":"s","message":"m"}})"});
  EXPECT_EQ(again.exit_code, 0);
  EXPECT_EQ(again.replies, std::vector<std::string>{R"({"ok":null})"});
}

TEST_F(InvokeTest, ClockDesktopRecordedAndBadLines) {
  DriverRun r = run({
      R"({"advance":1})",
      R"({"clock":"2025-03-01T09:00:00Z"})",
      R"({"advance":2.5})",
      R"({"desktop":{"front":{"name":"Safari","bundleId":"com.apple.Safari","bundlePath":"/Applications/Safari.app","pid":42},"page":{"url":"https://github.com/a/b","title":"b"},"idle":0}})",
      R"({"desktop":{"front":null,"page":null,"trusted":false}})",
      R"({"recorded":true})",
      "",
      "not json",
      R"([1,2])",
      R"({"clock":"yesterday"})",
      R"({"advance":-1})",
      R"({"recorded":false})",
      R"({"desktop":{"front":{"name":"NoPid"}}})",
      R"({"desktop":{"colour":"blue"}})",
      R"({"clock":"2025-03-01T09:00:00Z","advance":1})",
      R"({"cmd":5})",
      R"({"cmd":"log_frontend","args":{"scope":"s","message":"m"},"extra":1})",
      R"({"cmd":"log_frontend","args":{"scope":"s","message":"still served"}})",
  });
  ASSERT_EQ(r.exit_code, 0) << r.errors;
  const std::string bad = R"({"err":"bad request line"})";
  EXPECT_EQ(r.replies, (std::vector<std::string>{
                           R"({"err":"the clock is not pinned"})",
                           R"({"ok":null})",
                           R"({"ok":null})",
                           R"({"ok":null})",
                           R"({"ok":null})",
                           // The tray title task's first cycle at start-up.
                           R"({"ok":[{"call":"tray.title","text":"0m"},)"
                           R"({"call":"tray.item","id":"focus","text":"专注: 0m"}]})",
                           bad,
                           bad,
                           bad,
                           bad,
                           bad,
                           bad,
                           bad,
                           bad,
                           bad,
                           bad,
                           bad,
                           R"({"ok":null})",
                       }));
}

TEST_F(InvokeTest, StartupPermissionTaskCountsFromTheFirstPin) {
  DriverRun r = run({
      R"({"clock":"2025-03-01T09:00:00Z"})",
      R"({"advance":1.9})",
      R"({"cmd":"log_frontend","args":{"scope":"marker","message":"before"}})",
      R"({"advance":0.1})",
      R"({"cmd":"log_frontend","args":{"scope":"marker","message":"after"}})",
  });
  ASSERT_EQ(r.exit_code, 0) << r.errors;
  const size_t before = r.errors.find("[marker] before");
  const size_t granted = r.errors.find("权限已授予，开始追踪");
  const size_t after = r.errors.find("[marker] after");
  ASSERT_NE(granted, std::string::npos) << r.errors;
  EXPECT_LT(before, granted);
  EXPECT_LT(granted, after);
}

TEST_F(InvokeTest, UsageErrors) {
  EXPECT_EQ(run({}, "").exit_code, 2);
  EXPECT_EQ(run({}, "--data-dir").exit_code, 2);
  EXPECT_EQ(run({}, "--data-dir x --other").exit_code, 2);
}

}  // namespace
