// The all-time totals built beside the connection against the straight SQL reading of every
// event: with writes made while the readers scanned, after a change of zone, after another
// connection wrote the file (also just before a build installed them), and for years before 1000.

#include "storage/event_totals.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "storage/activity_totals.h"
#include "storage/app_usage_totals.h"
#include "storage/schema.h"
#include "storage/statement.h"
#include "support/temp_dir.h"
#include "support/test_time.h"

namespace dw {
namespace {

using testing::PinnedClock;
using testing::ScopedZone;
using testing::TempDir;

// Per application: active seconds, night seconds, seconds of every event, greatest end, events.
using Apps = std::map<std::string,
                      std::tuple<int64_t, int64_t, int64_t, std::optional<std::string>, int64_t>>;
struct Totals {
  Apps apps;
  std::vector<std::string> days;
  int64_t events = 0;
  bool operator==(const Totals&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Totals& t) {
  for (const auto& [id, a] : t.apps) {
    out << id << ": " << std::get<0>(a) << " " << std::get<1>(a) << " " << std::get<2>(a) << " "
        << std::get<3>(a).value_or("-") << " " << std::get<4>(a) << "\n";
  }
  return out << t.days.size() << " days, " << t.events << " events";
}

// What the totals must say, read the plain way.
Totals expected(Database& db) {
  auto conn = db.lock();
  Totals t;
  auto rows = query_all(
      conn,
      "SELECT app_id, "
      "total(CASE WHEN idle = 0 THEN COALESCE(unixepoch(ts_end) - unixepoch(ts_start), 0) END), "
      "total(CASE WHEN idle = 0 AND CAST(strftime('%H', datetime(ts_start, 'localtime')) AS "
      "INTEGER) >= 22 THEN COALESCE(unixepoch(ts_end) - unixepoch(ts_start), 0) END), "
      "total(unixepoch(ts_end) - unixepoch(ts_start)), max(ts_end), count(*) "
      "FROM activity_events GROUP BY app_id",
      [](const Row& r) -> Result<std::pair<std::string, Apps::mapped_type>> {
        return std::pair{r.text(0).value(),
                         Apps::mapped_type{static_cast<int64_t>(r.real(1).value()),
                                           static_cast<int64_t>(r.real(2).value()),
                                           static_cast<int64_t>(r.real(3).value()),
                                           r.opt_text(4).value(), r.i64(5).value()}};
      });
  for (auto& [id, a] : *rows) {
    t.apps[id] = a;
    t.events += std::get<4>(a);
  }
  t.days = query_all(conn,
                     "SELECT DISTINCT date(datetime(ts_start, 'localtime')) AS d "
                     "FROM activity_events WHERE idle = 0 AND d IS NOT NULL ORDER BY d",
                     read_text)
               .value();
  return t;
}

Totals kept(Database& db) {
  auto conn = lock_with_event_totals(db);
  Totals t;
  const ActivityTotals activity = activity_totals(conn).value();
  const auto usages = app_usage_totals(conn).value();
  for (const auto& [id, usage] : usages) {
    auto it = activity.apps.find(id);
    const ActiveAppTotal active = it != activity.apps.end() ? it->second : ActiveAppTotal{};
    t.apps[id] = {active.active_sec, active.night_sec, usage.total_sec, usage.last_end, 0};
  }
  auto counts = query_all(conn, "SELECT app_id, events FROM temp.app_usage_totals",
                          [](const Row& r) -> Result<std::pair<std::string, int64_t>> {
                            return std::pair{r.text(0).value(), r.i64(1).value()};
                          });
  for (const auto& [id, events] : *counts) {
    if (t.apps.contains(id)) std::get<4>(t.apps[id]) = events;
  }
  t.days = activity.active_days;
  t.events = event_count(conn).value();
  return t;
}

bool totals_built_beside_locked(Database::Conn& conn) {
  return query_one(conn,
                   "SELECT count(*) FROM sqlite_temp_master WHERE name = 'event_totals_touched'",
                   read_i64)
             .value_or(0) == 1;
}

bool totals_built_beside(Database& db) {
  auto conn = db.lock();
  return totals_built_beside_locked(conn);
}

// Starts a build that waits, once its readers hold their state of the file, until `write` has
// written on the connection.
void build_beside_while(Database& db, const std::function<void(Database::Conn&)>& write) {
  std::promise<void> held, written;
  start_event_totals(db, [&] {
    held.set_value();
    written.get_future().wait();
  });
  held.get_future().wait();
  {
    auto conn = db.lock();
    write(conn);
  }
  written.set_value();
  db.background().wait();
}

class EventTotalsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db = Database::open((dir / "dayweaver.db").string()).value();
    ASSERT_TRUE(init_schema(*db, clock).ok());
    auto conn = db->lock();
    ASSERT_TRUE(execute_batch(conn,
                              "INSERT INTO apps (app_id, process_name, display_name) VALUES "
                              "('a', 'a', 'a'), ('b', 'b', 'b'), ('c', 'c', 'c'), ('d', 'd', 'd')")
                    .ok());
    // Nine months of events every 20 minutes, a tenth idle, crossing midnights and 22:00.
    Transaction tx = Transaction::begin(conn).value();
    for (int i = 0; i < 20000; ++i) {
      const DateTime start = DateTime::from_unix(1700000000 + i * 1200, i % 2 ? 500'000'000 : 0);
      ASSERT_TRUE(execute(conn,
                          "INSERT INTO activity_events (id, ts_start, ts_end, app_id, idle) "
                          "VALUES (?1, ?2, ?3, ?4, ?5)",
                          "e" + std::to_string(i), start, start.plus_seconds(600 + i % 7),
                          std::string(1, static_cast<char>('a' + i % 3)), i % 10 == 0)
                      .ok());
    }
    ASSERT_TRUE(tx.commit().ok());
  }

  ScopedZone zone{"Asia/Kathmandu"};
  TempDir dir;
  PinnedClock clock;
  DatabasePtr db;
};

TEST_F(EventTotalsTest, ABuildBesideTheConnectionTakesInWhatItWroteMeanwhile) {
  build_beside_while(*db, [](Database::Conn& conn) {
    ASSERT_TRUE(totals_built_beside_locked(conn));
    ASSERT_TRUE(execute_batch(
                    conn,
                    // A new application, an event at night, the latest end moved on and back,
                    // an event moved to another application, one made idle, one deleted, a start
                    // moved across midnight, an end that no longer parses.
                    "INSERT INTO activity_events (id, ts_start, ts_end, app_id) VALUES "
                    "('n1', '2030-01-01T17:00:00+00:00', '2030-01-01T17:30:00+00:00', 'd');"
                    "UPDATE activity_events SET ts_end = '2031-01-01T00:00:00+00:00' WHERE id = "
                    "'e19999';"
                    "UPDATE activity_events SET ts_end = '2030-06-01T00:00:00+00:00' WHERE id = "
                    "'e19999';"
                    "UPDATE activity_events SET app_id = 'd' WHERE id = 'e19998';"
                    "UPDATE activity_events SET idle = 1 WHERE id = 'e5';"
                    "DELETE FROM activity_events WHERE id = 'e7';"
                    "UPDATE activity_events SET ts_start = '2024-01-01T18:20:00+00:00' WHERE id = "
                    "'e8';"
                    "UPDATE activity_events SET ts_end = 'soon' WHERE id = 'e9';")
                    .ok());
  });
  EXPECT_FALSE(totals_built_beside(*db));
  EXPECT_EQ(kept(*db), expected(*db));
}

TEST_F(EventTotalsTest, AMassWriteWithoutTheTotalsIsTakenInByTheNextBuild) {
  EXPECT_EQ(kept(*db), expected(*db));
  // As the restore import writes a long list: the totals are dropped, also under a running build,
  // which gives up; the next reader builds them again.
  {
    auto conn = db->lock();
    ASSERT_TRUE(drop_event_totals(conn).ok());
  }
  build_beside_while(*db, [](Database::Conn& conn) {
    ASSERT_TRUE(drop_event_totals(conn).ok());
    ASSERT_TRUE(execute_batch(conn,
                              "INSERT INTO activity_events (id, ts_start, ts_end, app_id) "
                              "SELECT 'm' || id, ts_start, ts_end, 'd' FROM activity_events "
                              "WHERE id < 'e3'")
                    .ok());
  });
  EXPECT_EQ(kept(*db), expected(*db));
}

TEST_F(EventTotalsTest, AnotherZoneOrAnotherConnectionsWriteBuildsThemAgain) {
  EXPECT_EQ(kept(*db), expected(*db));
  {
    ScopedZone west("America/St_Johns");
    EXPECT_EQ(kept(*db), expected(*db));
  }
  auto other = Database::open(db->path()).value();
  {
    auto conn = other->lock();
    ASSERT_TRUE(execute_batch(conn,
                              "DELETE FROM activity_events WHERE id < 'e2';"
                              "UPDATE activity_events SET app_id = 'b' WHERE app_id = 'c'")
                    .ok());
  }
  EXPECT_EQ(kept(*db), expected(*db));
}

TEST_F(EventTotalsTest, TheLongestEventIsKnownThroughEveryWrite) {
  auto longest = [this] {
    auto conn = lock_with_event_totals(*db);
    return longest_event_seconds(conn).value();
  };
  EXPECT_EQ(longest(), 606);
  auto conn_exec = [this](const char* sql) {
    auto conn = db->lock();
    ASSERT_TRUE(execute_batch(conn, sql).ok());
  };
  conn_exec(
      "INSERT INTO activity_events (id, ts_start, ts_end, app_id) VALUES "
      "('long', '2024-01-01T00:00:00+00:00', '2024-01-04T00:00:00+00:00', 'd')");
  EXPECT_EQ(longest(), 3 * 86400);
  conn_exec("UPDATE activity_events SET ts_end = '2024-01-06T00:00:00Z' WHERE id = 'long'");
  EXPECT_EQ(longest(), 5 * 86400);
  // Taken out, it may still have been the longest: the bound stays, as a bound may.
  conn_exec("DELETE FROM activity_events WHERE id = 'long'");
  EXPECT_GE(longest(), 606);
}

TEST_F(EventTotalsTest, ACommitBetweenTheScanAndTheInstallLeavesThemStale) {
  auto other = Database::open(db->path()).value();
  int written = 0;
  auto write_outside = [&other, &written] {
    auto conn = other->lock();
    ASSERT_TRUE(
        execute(conn,
                "INSERT INTO activity_events (id, ts_start, ts_end, app_id) "
                "VALUES (?1, '2030-01-01T10:00:00+00:00', '2030-01-01T11:00:00+00:00', 'd')",
                "outside" + std::to_string(++written))
            .ok());
  };
  const std::pair<const char*, std::function<void()>> builds[] = {
      {"beside the connection", [this] { (void)kept(*db); }},
      {"on it, for a figure over every application",
       [this] {
         auto conn = db->lock();
         (void)event_count(conn);
       }},
  };
  for (const auto& [where, build] : builds) {
    SCOPED_TRACE(where);
    EXPECT_EQ(kept(*db), expected(*db));
    write_outside();  // stale: the next reader builds them
    set_event_totals_install_hook([&write_outside, once = true]() mutable {
      if (std::exchange(once, false)) write_outside();
    });
    const int before = written;
    build();
    set_event_totals_install_hook({});
    ASSERT_EQ(written, before + 1) << "no build was installed";
    EXPECT_EQ(kept(*db), expected(*db));
  }
}

TEST_F(EventTotalsTest, YearsWithASignHaveTheirOwnLocalDaysAndHours) {
  ScopedZone new_york("America/New_York");
  auto write = [this](const char* sql) {
    auto conn = db->lock();
    ASSERT_TRUE(execute_batch(conn, sql).ok());
  };
  // Local starts: -0001-12-30 07:00, -0001-12-31 21:00, -0001-12-30 22:33 and two in 2026.
  write(
      "DELETE FROM activity_events;"
      "INSERT INTO activity_events (id, ts_start, ts_end, app_id) VALUES "
      "('y1', '-0001-12-30T12:00:00Z', '-0001-12-30T13:00:00Z', 'a'), "
      "('y2', '0000-01-01T02:00:00+00:00', '0000-01-01T03:00:00+00:00', 'a'), "
      "('y3', '-0001-12-31T03:30:00Z', '-0001-12-31T04:00:00Z', 'b'), "
      "('m1', '2026-03-01T15:00:00+00:00', '2026-03-01T16:00:00+00:00', 'c'), "
      "('m2', '2026-03-02T15:00:00+00:00', '2026-03-02T16:00:00+00:00', 'c')");
  Totals built = kept(*db);
  EXPECT_EQ(built.days,
            (std::vector<std::string>{"-0001-12-30", "-0001-12-31", "2026-03-01", "2026-03-02"}));
  EXPECT_EQ(std::get<1>(built.apps["b"]), 1800);  // at night
  EXPECT_EQ(built, expected(*db));
  // The triggers cut the same way: a first of January and another night.
  write(
      "INSERT INTO activity_events (id, ts_start, ts_end, app_id) VALUES "
      "('y4', '-0001-01-01T12:00:00Z', '-0001-01-01T12:10:00Z', 'd'), "
      "('y5', '-0001-06-15T03:30:00Z', '-0001-06-15T04:00:00Z', 'd')");
  EXPECT_EQ(kept(*db), expected(*db));
}

}  // namespace
}  // namespace dw
