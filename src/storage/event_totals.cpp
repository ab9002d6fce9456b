#include "storage/event_totals.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/datetime.h"
#include "core/local_zone.h"
#include "storage/activity_totals.h"
#include "storage/app_usage_totals.h"
#include "storage/statement.h"

namespace dw {

namespace {

// The rows the connection writes while readers scan the file: their rowids.
constexpr const char* kWatch =
    "CREATE TEMP TABLE event_totals_touched (row INTEGER PRIMARY KEY);"
    "CREATE TEMP TRIGGER event_totals_touched_insert AFTER INSERT ON main.activity_events "
    "BEGIN INSERT OR IGNORE INTO event_totals_touched VALUES (NEW.rowid); END;"
    "CREATE TEMP TRIGGER event_totals_touched_update AFTER UPDATE ON main.activity_events "
    "BEGIN INSERT OR IGNORE INTO event_totals_touched VALUES (OLD.rowid), (NEW.rowid); END;"
    "CREATE TEMP TRIGGER event_totals_touched_delete AFTER DELETE ON main.activity_events "
    "BEGIN INSERT OR IGNORE INTO event_totals_touched VALUES (OLD.rowid); END;";
constexpr const char* kUnwatch =
    "DROP TRIGGER IF EXISTS temp.event_totals_touched_insert;"
    "DROP TRIGGER IF EXISTS temp.event_totals_touched_update;"
    "DROP TRIGGER IF EXISTS temp.event_totals_touched_delete;"
    "DROP TABLE IF EXISTS temp.event_totals_touched;";

bool current(Database::Conn& conn) {
  return activity_totals_current(conn) && app_usage_totals_current(conn);
}

// Readers beside the connection need a file in WAL mode: otherwise a reader's lock would keep
// the connection from writing.
bool builds_in_background(Database::Conn& conn) {
  auto mode = query_one(conn, "PRAGMA journal_mode", read_text);
  return mode.ok() && *mode == "wal";
}

std::mutex install_hook_mutex;
std::function<void()> install_hook;

// `version` is the data_version of the state the scan read: a commit of another connection after
// it makes the totals stale, even one that lands before they are installed.
Result<void> install(Database::Conn& conn, const EventTotalsScan& scan, const std::string& zone,
                     int64_t version) {
  {
    std::lock_guard hold(install_hook_mutex);
    if (install_hook) install_hook();
  }
  DW_TRY(Transaction tx, Transaction::begin(conn));
  DW_CHECK(install_activity_totals(conn, scan, zone, version));
  DW_CHECK(install_app_usage_totals(conn, scan, version));
  return tx.commit();
}

class Reader {
 public:
  static Result<Reader> open(const std::string& path) {
    Reader r;
    const int flags =
        SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI | SQLITE_OPEN_EXRESCODE;
    if (sqlite3_open_v2(path.c_str(), &r.db_, flags, nullptr) != SQLITE_OK) {
      return Error{r.db_ ? sqlite3_errmsg(r.db_) : "out of memory"};
    }
    sqlite3_busy_timeout(r.db_, 5000);
    return r;
  }
  Reader() = default;
  Reader(Reader&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}
  ~Reader() { sqlite3_close(db_); }
  sqlite3* db() const { return db_; }

  // Fixes the state of the file this reader sees until it is closed.
  Result<void> hold_snapshot() {
    if (sqlite3_exec(db_, "BEGIN; SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) !=
        SQLITE_OK) {
      return Error{sqlite3_errmsg(db_)};
    }
    return {};
  }

 private:
  sqlite3* db_ = nullptr;
};

int reader_count() {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores - 1, 1, 4);
}

// Text bounds that split the events into `parts` ranges of ts_start of about equal time; the
// ranges cover every text whatever its form, as they split the text order.
std::vector<std::optional<std::string>> split_points(sqlite3* db, int parts) {
  std::vector<std::optional<std::string>> points{std::nullopt};
  sqlite3_stmt* st = nullptr;
  // Apart, each is one step of the index; together they would read every row.
  if (sqlite3_prepare_v2(db,
                         "SELECT (SELECT min(ts_start) FROM activity_events), "
                         "(SELECT max(ts_start) FROM activity_events)",
                         -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW) {
    auto bound = [st](int col) -> std::optional<DateTime> {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
      if (text == nullptr) return std::nullopt;
      auto t = parse_rfc3339(text);
      return t.ok() ? std::optional<DateTime>(*t) : std::nullopt;
    };
    const auto first = bound(0), last = bound(1);
    if (first && last && *first < *last) {
      const int64_t span = last->seconds - first->seconds;
      for (int i = 1; i < parts; ++i) {
        points.push_back(to_stored_text(first->plus_seconds(span / parts * i)));
      }
    }
  }
  sqlite3_finalize(st);
  points.push_back(std::nullopt);
  return points;
}

// The events as the readers' one state of the file shows them, each range on its own reader.
Result<EventTotalsScan> scan_readers(std::vector<Reader>& readers, std::stop_token stop) {
  const auto points = split_points(readers.front().db(), static_cast<int>(readers.size()));
  const size_t ranges = points.size() - 1;
  std::vector<EventTotalsScan> parts(ranges);
  std::vector<Result<void>> done(ranges);
  std::atomic<bool> stopping{false};
  std::stop_callback on_stop(stop, [&stopping] { stopping = true; });
  {
    std::vector<std::jthread> threads;
    for (size_t i = 1; i < ranges; ++i) {
      threads.emplace_back([&, i] {
        done[i] = scan_events_into(readers[i].db(), points[i], points[i + 1], parts[i], &stopping);
      });
    }
    done[0] = scan_events_into(readers[0].db(), points[0], points[1], parts[0], &stopping);
  }
  for (const Result<void>& d : done) DW_CHECK(d);
  EventTotalsScan scan = std::move(parts[0]);
  for (size_t i = 1; i < ranges; ++i) scan.merge(std::move(parts[i]));
  return scan;
}

// Drops the watch of written rows when the build ends, however it ends.
class Watch {
 public:
  explicit Watch(Database& db) : db_(db) {}
  ~Watch() {
    auto conn = db_.lock();
    (void)execute_batch(conn, kUnwatch);
  }
  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;

 private:
  Database& db_;
};

void build_in_background(Database& db, std::stop_token stop,
                         const std::function<void()>& before_scan) {
  const std::string zone = local_zone_signature();
  std::vector<Reader> readers;
  for (int i = reader_count(); i > 0; --i) {
    auto reader = Reader::open(db.path());
    if (!reader.ok()) return;
    readers.push_back(std::move(*reader));
  }
  int64_t version = 0;
  std::optional<Watch> watch;
  {
    auto conn = db.lock();
    if (current(conn)) return;
    watch.emplace(db);  // also drops what a failed start left
    if (!execute_batch(conn, kUnwatch).ok() || !execute_batch(conn, kWatch).ok()) return;
    auto v = query_one(conn, "PRAGMA data_version", read_i64);
    if (!v.ok()) return;
    version = *v;
    // While the connection is held nothing else of this program writes: the readers and the
    // watch start from one state of the file.
    for (Reader& r : readers) {
      if (!r.hold_snapshot().ok()) return;
    }
  }
  if (before_scan) before_scan();
  auto scan = scan_readers(readers, stop);
  if (!scan.ok()) return;

  auto conn = db.lock();
  // Another program wrote the file, or the zone changed: this build no longer tells the truth.
  auto v = query_one(conn, "PRAGMA data_version", read_i64);
  if (!v.ok() || *v != version || local_zone_signature() != zone) return;
  auto touched = query_all(conn, "SELECT row FROM temp.event_totals_touched", read_i64);
  if (!touched.ok()) return;
  {
    // Each row written meanwhile is taken out as the readers saw it and put back as it is.
    EventRowReader before, after;
    for (int64_t row : *touched) {
      if (!visit_event_row(readers.front().db(), row, before,
                           [&scan](const EventRow& r) { scan->remove(r); })
               .ok() ||
          !visit_event_row(conn.raw(), row, after, [&scan](const EventRow& r) {
             scan->add(r);
           }).ok()) {
        return;
      }
    }
  }
  (void)install(conn, *scan, zone, version);
}

}  // namespace

void start_event_totals(Database& db, std::function<void()> before_scan) {
  {
    auto conn = db.lock();
    if (current(conn) || !builds_in_background(conn)) return;
  }
  (void)db.background().start([&db, before_scan = std::move(before_scan)](std::stop_token stop) {
    build_in_background(db, stop, before_scan);
  });
}

Database::Conn lock_with_event_totals(Database& db) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    {
      auto conn = db.lock();
      if (current(conn) || !builds_in_background(conn)) return conn;
      (void)db.background().start(
          [&db](std::stop_token stop) { build_in_background(db, stop, {}); });
    }
    db.background().wait();
  }
  return db.lock();
}

Result<void> drop_event_totals(Database::Conn& conn) {
  // A build under way loses its watch and gives up; whoever asks next builds them again.
  DW_CHECK(execute_batch(conn, kUnwatch));
  DW_CHECK(drop_activity_totals(conn));
  return drop_app_usage_totals(conn);
}

Result<EventTotalsScan> build_event_totals(Database::Conn& conn) {
  const std::string zone = local_zone_signature();
  // The version and the scan from one state of the file.
  DW_TRY(Transaction read, Transaction::begin(conn));
  DW_TRY(const int64_t version, query_one(conn, "PRAGMA data_version", read_i64));
  EventTotalsScan scan;
  DW_CHECK(scan_events_into(conn.raw(), std::nullopt, std::nullopt, scan));
  (void)install(conn, scan, zone, version);
  (void)read.commit();
  return scan;
}

void set_event_totals_install_hook(std::function<void()> hook) {
  std::lock_guard hold(install_hook_mutex);
  install_hook = std::move(hook);
}

}  // namespace dw
