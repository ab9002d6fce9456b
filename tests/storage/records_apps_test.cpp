#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "records_fixture.h"
#include "storage/app_records.h"

namespace dw {
namespace {

using testing::RecordsTest;

constexpr const char* kAppColumns =
    "SELECT app_id, process_name, display_name, icon_path, bundle_id, bundle_path, exe_path, "
    "desktop_id FROM apps ORDER BY app_id";
constexpr const char* kEventColumns =
    "SELECT id, ts_start, ts_end, app_id, window_title_hash, url_domain, page_title, "
    "input_active, idle FROM activity_events ORDER BY ts_start";
constexpr const char* kTimeline =
    "SELECT e.id, e.ts_start, e.ts_end, e.idle, e.url_domain, e.page_title, "
    "COALESCE(a.app_id, e.app_id) as app_id, COALESCE(a.process_name, e.app_id) as process_name, "
    "COALESCE(a.display_name, e.app_id) as display_name, a.icon_path, a.bundle_id, "
    "a.bundle_path, a.exe_path, a.desktop_id "
    "FROM activity_events e LEFT JOIN apps a ON e.app_id = a.app_id ORDER BY e.ts_start";

const DateTime kStart = DateTime::from_unix(1740816930, 123000000);  // 2025-03-01T08:15:30.123Z

class AppRecordsTest : public RecordsTest {
 protected:
  void SetUp() override {
    RecordsTest::SetUp();
    exec(
        "INSERT INTO apps VALUES ('code', 'Code', 'VS Code', '/icons/code.png', "
        "'com.microsoft.VSCode', '/usr/share/code', '/usr/bin/code', 'code.desktop');"
        "INSERT INTO apps (app_id, process_name, display_name, bundle_id) "
        "VALUES ('term', 'xterm', 'Terminal', 'org.xterm');");
  }

  Result<ActivityEvent> read_event(std::string_view sql) {
    return read_one(sql, [this](const Row& r) { return map_activity_event_row(r, clock_.now()); });
  }
};

TEST_F(AppRecordsTest, AppInfoKeepsIconKeyAndLeavesOutAbsentPaths) {
  auto apps = read_skip(kAppColumns, map_app_row);
  ASSERT_TRUE(apps.ok()) << apps.error();
  ASSERT_EQ(apps->size(), 2u);
  EXPECT_EQ(to_json((*apps)[0]).dump(),
            R"({"appId":"code","processName":"Code","displayName":"VS Code",)"
            R"("iconPath":"/icons/code.png","bundleId":"com.microsoft.VSCode",)"
            R"("bundlePath":"/usr/share/code","exePath":"/usr/bin/code",)"
            R"("desktopId":"code.desktop"})");
  EXPECT_EQ(to_json((*apps)[1]).dump(),
            R"({"appId":"term","processName":"xterm","displayName":"Terminal",)"
            R"("iconPath":null,"bundleId":"org.xterm"})");

  // The page of the current sample lives in memory only.
  AppInfo sampled;
  sampled.app_id = "firefox";
  sampled.process_name = "firefox";
  sampled.display_name = "Firefox";
  sampled.url_domain = "github.com";
  sampled.page_title = "Pull requests";
  sampled.exe_path = "/usr/bin/firefox";
  EXPECT_EQ(write_app_info_json(sampled).dump(),
            R"({"appId":"firefox","processName":"firefox","displayName":"Firefox",)"
            R"("iconPath":null,"exePath":"/usr/bin/firefox"})");
  EXPECT_FALSE((*apps)[0].url_domain.has_value());
  EXPECT_FALSE((*apps)[0].page_title.has_value());
}

TEST_F(AppRecordsTest, AppRowWithNullNameIsRefused) {
  auto app =
      read_one("SELECT 'x', 'x', NULL AS display_name, NULL, NULL, NULL, NULL, NULL", map_app_row);
  EXPECT_EQ(app.error(), "Invalid column type Null at index: 2, name: display_name");
}

TEST_F(AppRecordsTest, EventJsonFullAndSparse) {
  ActivityEvent full{.id = "0f8fad5b-d9cb-469f-a165-70867728950e",
                     .ts_start = kStart,
                     .ts_end = DateTime::from_unix(1740817200, 123456000),
                     .app_id = "code",
                     .window_title_hash = "h1",
                     .url_domain = "github.com",
                     .page_title = "a \"b\"\n",
                     .input_active = true,
                     .idle = false};
  EXPECT_EQ(to_json(full).dump(),
            R"({"id":"0f8fad5b-d9cb-469f-a165-70867728950e","tsStart":"2025-03-01T08:15:30.123Z",)"
            R"("tsEnd":"2025-03-01T08:20:00.123456Z","appId":"code","windowTitleHash":"h1",)"
            R"("urlDomain":"github.com","pageTitle":"a \"b\"\n","inputActive":true,"idle":false})");

  ActivityEvent sparse = new_activity_event_at("term", true, DateTime::from_unix(1740816930));
  sparse.id = "e";
  EXPECT_EQ(to_json(sparse).dump(),
            R"({"id":"e","tsStart":"2025-03-01T08:15:30Z","tsEnd":"2025-03-01T08:15:30Z",)"
            R"("appId":"term","windowTitleHash":null,"urlDomain":null,"pageTitle":null,)"
            R"("inputActive":false,"idle":true})");
}

TEST_F(AppRecordsTest, NewEventsHaveFreshIdsAndOppositeFlags) {
  ActivityEvent active = new_activity_event("code", false, clock_);
  ActivityEvent idle = new_activity_event("code", true, clock_);
  EXPECT_EQ(active.id.size(), 36u);
  EXPECT_NE(active.id, idle.id);
  EXPECT_EQ(active.ts_start, clock_.now());
  EXPECT_EQ(active.ts_end, clock_.now());
  EXPECT_TRUE(active.input_active);
  EXPECT_FALSE(active.idle);
  EXPECT_FALSE(idle.input_active);
  EXPECT_TRUE(idle.idle);
  EXPECT_FALSE(active.url_domain || active.page_title || active.window_title_hash);
}

TEST_F(AppRecordsTest, InsertExtendAndReadBack) {
  ActivityEvent event = new_activity_event_at("code", false, kStart);
  event.url_domain = "github.com";
  event.page_title = "标题 / title";
  ASSERT_TRUE(insert_activity_event(*db_, event).ok());

  const DateTime end = DateTime::from_unix(1740817200, 123456789);
  ASSERT_TRUE(update_event_end(*db_, event.id, end).ok());
  // An id that matches nothing is not an error and changes nothing.
  ASSERT_TRUE(update_event_end(*db_, "no-such-event", DateTime::from_unix(0)).ok());

  auto stored = read_one("SELECT ts_start || ' ' || ts_end FROM activity_events", read_text);
  EXPECT_EQ(stored.value_or(""),
            "2025-03-01T08:15:30.123+00:00 2025-03-01T08:20:00.123456789+00:00");

  auto read = read_event(kEventColumns);
  ASSERT_TRUE(read.ok()) << read.error();
  event.ts_end = end;
  EXPECT_EQ(to_json(*read).dump(), to_json(event).dump());
  EXPECT_EQ(read->ts_end, end);
}

TEST_F(AppRecordsTest, InsertReportsTheStorageError) {
  ActivityEvent event = new_activity_event_at("code", false, kStart);
  ASSERT_TRUE(insert_activity_event(*db_, event).ok());
  EXPECT_EQ(insert_activity_event(*db_, event).error(),
            "UNIQUE constraint failed: activity_events.id");
  ActivityEvent orphan = new_activity_event_at("unknown-app", false, kStart);
  EXPECT_EQ(insert_activity_event(*db_, orphan).error(), "FOREIGN KEY constraint failed");
}

TEST_F(AppRecordsTest, EventRowTimesFallBackToNow) {
  struct Case {
    const char* stored;
    DateTime expected;
  };
  clock_.set(DateTime::from_unix(1800000000));
  const Case cases[] = {
      {"2025-03-01T08:00:00+08:00", DateTime::from_unix(1740787200)},  // 00:00:00Z
      {"2025-03-01 08:15:30+00:00", DateTime::from_unix(1740816930)},
      {"2025-03-01t08:15:30.5z", DateTime::from_unix(1740816930, 500000000)},
      {"2025-03-01 08:15:30", clock_.now()},  // no offset
      {"2025-03-01", clock_.now()},
      {"", clock_.now()},
      {"yesterday", clock_.now()},
  };
  for (const Case& c : cases) {
    exec("DELETE FROM activity_events");
    auto conn = db_->lock();
    ASSERT_TRUE(execute(conn,
                        "INSERT INTO activity_events (id, ts_start, ts_end, app_id) "
                        "VALUES ('e', ?1, '2025-03-01T09:00:00+00:00', 'code')",
                        c.stored)
                    .ok());
    auto event = query_one(conn, kEventColumns, [this](const Row& r) {
      return map_activity_event_row(r, clock_.now());
    });
    ASSERT_TRUE(event.ok()) << c.stored << ": " << event.error();
    EXPECT_EQ(event->ts_start, c.expected) << c.stored;
    EXPECT_EQ(event->ts_end, DateTime::from_unix(1740819600)) << c.stored;
  }
}

TEST_F(AppRecordsTest, EventRowFlagsAndRequiredColumns) {
  exec(
      "INSERT INTO activity_events (id, ts_start, ts_end, app_id, input_active, idle) VALUES "
      "('e', '2025-03-01T08:00:00+00:00', '2025-03-01T08:01:00+00:00', 'code', 2, 1)");
  auto event = read_event(kEventColumns);
  ASSERT_TRUE(event.ok()) << event.error();
  EXPECT_FALSE(event->input_active);  // only 1 is true
  EXPECT_TRUE(event->idle);

  auto null_flag = read_event(
      "SELECT id, ts_start, ts_end, app_id, NULL, NULL, NULL, NULL AS input_active, idle "
      "FROM activity_events");
  EXPECT_EQ(null_flag.error(), "Invalid column type Null at index: 7, name: input_active");
  auto null_app = read_event(
      "SELECT id, ts_start, ts_end, NULL AS app_id, NULL, NULL, NULL, 1, 0 FROM activity_events");
  EXPECT_EQ(null_app.error(), "Invalid column type Null at index: 3, name: app_id");
  auto null_start = read_event(
      "SELECT id, NULL AS ts_start, ts_end, app_id, NULL, NULL, NULL, 1, 0 FROM activity_events");
  EXPECT_EQ(null_start.error(), "Invalid column type Null at index: 1, name: ts_start");
}

// Exactly 1 is true, whatever the width of the stored integer.
TEST_F(AppRecordsTest, EventFlagsAreReadAs64BitIntegers) {
  const std::pair<const char*, bool> cases[] = {
      {"1", true}, {"0", false}, {"-1", false}, {"4294967297", false}, {"-4294967295", false}};
  for (const auto& [stored, expected] : cases) {
    SCOPED_TRACE(stored);
    exec("DELETE FROM activity_events");
    exec(std::string("INSERT INTO activity_events (id, ts_start, ts_end, app_id, input_active, "
                     "idle) VALUES ('e', '2025-03-01T08:00:00+00:00', "
                     "'2025-03-01T08:01:00+00:00', 'code', ") +
         stored + ", " + stored + ")");
    auto event = read_event(kEventColumns);
    ASSERT_TRUE(event.ok()) << event.error();
    EXPECT_EQ(event->input_active, expected);
    EXPECT_EQ(event->idle, expected);
    auto entry =
        read_one(kTimeline, [this](const Row& r) { return map_timeline_row(r, clock_.now()); });
    ASSERT_TRUE(entry.ok()) << entry.error();
    EXPECT_EQ(entry->is_idle, expected);
  }
}

TEST_F(AppRecordsTest, TimelineJoinsTheApplicationOrFallsBackToTheEventsAppId) {
  exec(
      "PRAGMA foreign_keys = OFF;"
      "INSERT INTO activity_events (id, ts_start, ts_end, app_id, url_domain, page_title, "
      "input_active, idle) VALUES "
      "('e1', '2025-03-01T08:00:00+00:00', '2025-03-01T08:10:00.5+00:00', 'code', "
      "'github.com', 'PR', 1, 0),"
      "('e2', '2025-03-01T09:00:00+00:00', 'not a time', 'gone.app', NULL, NULL, 0, 1);"
      "PRAGMA foreign_keys = ON;");
  auto entries =
      read_skip(kTimeline, [this](const Row& r) { return map_timeline_row(r, clock_.now()); });
  ASSERT_TRUE(entries.ok()) << entries.error();
  ASSERT_EQ(entries->size(), 2u);
  EXPECT_EQ(to_json((*entries)[0]).dump(),
            R"({"id":"e1","start":"2025-03-01T08:00:00Z","end":"2025-03-01T08:10:00.500Z",)"
            R"("appInfo":{"appId":"code","processName":"Code","displayName":"VS Code",)"
            R"("iconPath":"/icons/code.png","bundleId":"com.microsoft.VSCode",)"
            R"("bundlePath":"/usr/share/code","exePath":"/usr/bin/code",)"
            R"("desktopId":"code.desktop"},"category":null,"productivityScore":0.7,)"
            R"("isIdle":false,"title":null,"domain":"github.com","pageTitle":"PR"})");
  EXPECT_EQ(to_json((*entries)[1]).dump(),
            R"({"id":"e2","start":"2025-03-01T09:00:00Z","end":"2025-03-01T08:15:30Z",)"
            R"("appInfo":{"appId":"gone.app","processName":"gone.app","displayName":"gone.app",)"
            R"("iconPath":null},"category":null,"productivityScore":0.7,"isIdle":true,)"
            R"("title":null,"domain":null,"pageTitle":null})");

  // A classified entry carries the category object.
  TimelineEntry classified = (*entries)[1];
  Category dev;
  dev.category_id = "cat_dev";
  dev.name = "开发";
  dev.color = "#22C55E";
  dev.score_default = 0.95;
  classified.category = dev;
  classified.title = "main.cpp";
  EXPECT_NE(to_json(classified)
                .dump()
                .find(R"("category":{"categoryId":"cat_dev","name":"开发","color":"#22C55E",)"
                      R"("scoreDefault":0.95,"icon":null,"description":null,"isCustom":false,)"
                      R"("sortOrder":0},"productivityScore":0.7,"isIdle":true,"title":"main.cpp")"),
            std::string::npos);
}

}  // namespace
}  // namespace dw
