#include "reports/web_stats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/report_commands.h"
#include "reports/daily_summary.h"
#include "reports/export.h"
#include "reports_fixture.h"

namespace dw::testing {
namespace {

class WebStatsTest : public ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    add_app("web", "Safari");
  }
  void add_page(const char* start, const char* end, const char* domain, const char* title,
                int idle = 0) {
    exec(
        "INSERT INTO activity_events (id, ts_start, ts_end, app_id, url_domain, page_title, idle) "
        "VALUES (?1, ?2, ?3, 'web', ?4, ?5, ?6)",
        "p" + std::to_string(++pages_), start, end, domain,
        title ? std::optional<std::string>(title) : std::nullopt, idle);
  }
  int pages_ = 0;
};

TEST_F(WebStatsTest, DomainsAndPagesOfLocalDaysLongestFirst) {
  ScopedZone zone("Asia/Shanghai");
  // 2024-05-01 local: three visits of one page (60, 120 and 0 s), one crossing into 05-02.
  add_page("2024-05-01T01:00:00+00:00", "2024-05-01T01:01:00+00:00", "a.com", "Home");
  add_page("2024-05-01T02:00:00+00:00", "2024-05-01T02:02:00+00:00", "a.com", "Home");
  add_page("2024-05-01T15:59:00+00:00", "2024-05-01T15:59:00+00:00", "a.com", "Home");
  add_page("2024-05-01T03:00:00+00:00", "2024-05-01T03:10:00+00:00", "a.com", "home");
  add_page("2024-05-01T04:00:00+00:00", "2024-05-01T04:05:00+00:00", "a.com", "   ");
  add_page("2024-05-01T05:00:00+00:00", "2024-05-01T05:05:00+00:00", "b.org", nullptr);
  add_page("2024-05-01T06:00:00+00:00", "2024-05-01T07:00:00+00:00", "a.com", "Home", 1);
  // 23:50 local on 05-01 to 00:20 on 05-02: all of it on 05-01.
  add_page("2024-05-01T15:50:00+00:00", "2024-05-01T16:20:00+00:00", "c.net", "Late");
  // UTC date 05-01 but local 05-02.
  add_page("2024-05-01T16:30:00+00:00", "2024-05-01T17:30:00+00:00", "d.io", "Next");

  auto domains = call(get_domain_stats_command, "get_domain_stats", R"({"date":"2024-05-01"})");
  ASSERT_TRUE(domains.ok()) << domains.error();
  EXPECT_EQ(domains->dump(),
            R"([{"urlDomain":"c.net","pageTitle":null,"durationSeconds":1800,"visitCount":1},)"
            R"({"urlDomain":"a.com","pageTitle":null,"durationSeconds":1080,"visitCount":5},)"
            R"({"urlDomain":"b.org","pageTitle":null,"durationSeconds":300,"visitCount":1}])");

  auto pages = call(get_page_stats_command, "get_page_stats", R"({"date":"2024-5-1"})");
  ASSERT_TRUE(pages.ok()) << pages.error();
  EXPECT_EQ(pages->dump(),
            R"([{"urlDomain":"c.net","pageTitle":"Late","durationSeconds":1800,"visitCount":1},)"
            R"({"urlDomain":"a.com","pageTitle":"home","durationSeconds":600,"visitCount":1},)"
            R"({"urlDomain":"a.com","pageTitle":"Home","durationSeconds":180,"visitCount":3}])");

  auto range = page_stats(*db, parse_day("2024-05-01").value(), parse_day("2024-05-02").value());
  ASSERT_TRUE(range.ok()) << range.error();
  EXPECT_EQ(range->size(), 4u);
  EXPECT_EQ(range->front().url_domain, "d.io");
}

// A group whose every duration is unreadable has no time to show: the lists leave it out, as
// the database leaves out a group whose sum is NULL. A group with one readable duration stays.
TEST_F(WebStatsTest, GroupsWithoutAReadableDurationAreLeftOut) {
  ScopedZone zone("UTC");
  add_page("2024-05-01T09:00:00+00:00", "garbage", "broken.test", "Broken");
  add_page("2024-05-01T10:00:00+00:00", "2024-05-01T10:01:00+00:00", "a.com", "Home");
  add_page("2024-05-01T11:00:00+00:00", "garbage", "a.com", "Home");
  add_app("code", "Code");
  add_event("code", "2024-05-01T12:00:00+00:00", "garbage");
  add_app("slack", "Slack");
  add_event("slack", "2024-05-01T13:00:00+00:00", "2024-05-01T13:02:00+00:00");
  const Day day = parse_day("2024-05-01").value();

  auto pages = call(get_page_stats_command, "get_page_stats", R"({"date":"2024-05-01"})");
  ASSERT_TRUE(pages.ok()) << pages.error();
  EXPECT_EQ(pages->dump(),
            R"([{"urlDomain":"a.com","pageTitle":"Home","durationSeconds":60,"visitCount":2}])");
  auto domains = call(get_domain_stats_command, "get_domain_stats", R"({"date":"2024-05-01"})");
  ASSERT_TRUE(domains.ok()) << domains.error();
  EXPECT_EQ(domains->dump(),
            R"([{"urlDomain":"a.com","pageTitle":null,"durationSeconds":60,"visitCount":2}])");

  auto summary = compute_daily_summary(*db, day);
  ASSERT_TRUE(summary.ok()) << summary.error();
  std::vector<std::string> apps;
  for (const TopApp& a : summary->top_apps) apps.push_back(a.app_id);
  EXPECT_EQ(apps, (std::vector<std::string>{"slack", "web"}));
  std::vector<std::string> categories;
  for (const CategoryStat& c : summary->category_breakdown) categories.push_back(c.category_id);
  EXPECT_EQ(categories, (std::vector<std::string>{"cat_comm", "cat_browse"}));

  auto rows = export_rows(*db, ExportRange{day, day});
  ASSERT_TRUE(rows.ok()) << rows.error();
  std::vector<std::string> exported;
  for (const ExportRow& r : *rows) exported.push_back(r.app_name);
  EXPECT_EQ(exported, (std::vector<std::string>{"Slack", "Safari"}));
}

TEST_F(WebStatsTest, RangesCompareDatesNotTexts) {
  ScopedZone zone("UTC");
  add_page("2024-05-12T10:00:00+00:00", "2024-05-12T10:01:00+00:00", "a.com", "Home");
  const std::string one_domain =
      R"([{"urlDomain":"a.com","pageTitle":null,"durationSeconds":60,"visitCount":1}])";
  struct Case {
    const char* args;
    const char* reply;  // the list, or the error text
    bool ok;
  };
  const Case cases[] = {
      {R"({"startDate":"2024-5-10","endDate":"2024-05-20"})", one_domain.c_str(), true},
      {R"({"startDate":"2024-05-12","endDate":"2024-05-12"})", one_domain.c_str(), true},
      {R"({"startDate":"2024-05-20","endDate":"2024-05-10"})", "[]", true},
      {R"({"startDate":"May","endDate":"2024-05-10"})",
       "start_date 格式错误: input contains invalid characters", false},
      {R"({"startDate":"2024-05-01","endDate":"2024-02-30"})",
       "end_date 格式错误: input is out of range", false},
  };
  for (const Case& c : cases) {
    auto reply = call(get_domain_stats_range_command, "get_domain_stats_range", c.args);
    ASSERT_EQ(reply.ok(), c.ok) << c.args;
    EXPECT_EQ(reply.ok() ? reply->dump() : reply.error(), c.reply) << c.args;
  }
  auto pages = call(get_page_stats_range_command, "get_page_stats_range",
                    R"({"startDate":"2024-05-01","endDate":"2024-05-31"})");
  ASSERT_TRUE(pages.ok()) << pages.error();
  EXPECT_EQ(pages->dump(),
            R"([{"urlDomain":"a.com","pageTitle":"Home","durationSeconds":60,"visitCount":1}])");
}

}  // namespace
}  // namespace dw::testing
