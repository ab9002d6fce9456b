// dayweaver-crash [--kills N] [--seed N] [--keep]
//
// The command driver tracking in real time under a stream of writes, killed with SIGKILL at a
// random moment and started again on the same data directory, N times. After each kill the
// database must pass the invariant checker, and the activity before the kill may lack at most
// one sampling interval. The first kill comes while a large backup is imported, which holds the
// database: then the activity may also lack the import's span. The driver must never end by
// itself.
//
// The last fifth of the kills (at least one of two or more) work on a copy of the data with a
// history added and pages of its tables and indexes damaged, under a stream that also reads the
// whole history. There a request may fail with the damage (SQLite's own error, or the reader's
// when a scrambled page yields a row that is not one), but a setting written after a read must
// land in the file. The file is neither checked nor held to the interval there: it is
// damaged on purpose, and a pass whose write meets a damaged page fails with the damage.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/datetime.h"
#include "core/json.h"
#include "damage.h"
#include "invariants.h"
#include "own_connection.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr double kSampleSeconds = 2.0;  // the default sampling interval
// A pass is due every interval; this much more allows for a pass held up by a busy machine.
constexpr double kLateSeconds = 1.5;

class Driver {
 public:
  Driver(const fs::path& dir) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
      std::perror("dayweaver-crash: pipe");
      std::exit(2);
    }
    const std::string data = (dir / "data").string();
    const std::string log = (dir / "driver.log").string();
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      int err = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      if (err >= 0) dup2(err, 2);
      setenv("HOME", (dir / "home").c_str(), 1);
      setenv("DAYWEAVER_LOG", "warn", 1);
      execl(DW_DRIVER, DW_DRIVER, "--data-dir", data.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    to_ = in[1];
    from_ = out[0];
  }
  ~Driver() {
    close(to_);
    close(from_);
  }

  bool send(const std::string& line) {
    std::string text = line + "\n";
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
      ssize_t n = write(to_, p, left);
      if (n <= 0) return false;
      p += n;
      left -= static_cast<size_t>(n);
    }
    return true;
  }

  // The next reply line, or none by the deadline (or when the driver is gone).
  std::optional<std::string> reply(Clock::time_point deadline) {
    for (;;) {
      if (size_t nl = buffer_.find('\n'); nl != std::string::npos) {
        std::string line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        return line;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return std::nullopt;
      pollfd p{from_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      char chunk[4096];
      ssize_t n = read(from_, chunk, sizeof chunk);
      if (n <= 0) return std::nullopt;
      buffer_.append(chunk, static_cast<size_t>(n));
    }
  }

  // Kills the driver; how it ended when that was not by the kill.
  std::optional<std::string> kill_now() {
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return std::nullopt;
    if (WIFSIGNALED(status)) return "by signal " + std::to_string(WTERMSIG(status));
    return "with exit status " + std::to_string(WEXITSTATUS(status));
  }

 private:
  pid_t pid_ = -1;
  int to_ = -1;
  int from_ = -1;
  std::string buffer_;
};

// The latest end of any event, as Unix seconds.
std::optional<double> latest_event_end(const fs::path& db_file) {
  std::optional<double> latest;
  dw::faults::OwnConnection db(db_file, SQLITE_OPEN_READONLY);
  (void)db.each("SELECT ts_end FROM activity_events", [&latest](const auto& row) {
    if (auto t = dw::parse_rfc3339(row[0].value_or("")); t.ok()) {
      const double s = static_cast<double>(t->seconds) + t->nanos / 1e9;
      if (!latest || s > *latest) latest = s;
    }
  });
  return latest;
}

double unix_now() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

bool is_reply(const std::string& line) {
  auto parsed = dw::parse_json(line);
  return parsed.ok() && parsed->is_object() && parsed->as_object().size() == 1 &&
         (parsed->find("ok") || (parsed->find("err") && parsed->find("err")->is_string()));
}

std::string write_line(std::mt19937_64& rng, int n) {
  static const char* const kFronts[] = {
      R"({"desktop":{"front":{"name":"Code","pid":101},"idle":0}})",
      R"({"desktop":{"front":{"name":"Safari","bundleId":"com.apple.Safari","pid":42},"page":{"url":"https://github.com/a/b","title":"b"},"idle":0}})",
      R"({"desktop":{"front":{"name":"Slack","pid":55},"page":null,"idle":0}})"};
  switch (std::uniform_int_distribution<int>(0, 6)(rng)) {
    case 0:
      return R"({"cmd":"add_points","args":{"source":"share","points":)" + std::to_string(n % 50) +
             R"(,"description":"crash test"}})";
    case 1:
      return R"({"cmd":"set_kv_setting","args":{"key":"crash.k)" + std::to_string(n % 20) +
             R"(","value":"v)" + std::to_string(n) + R"("}})";
    case 2:
      return R"({"cmd":"start_focus_session","args":{"targetSec":1500}})";
    case 3:
      return R"({"cmd":"end_focus_session","args":{"status":"completed"}})";
    case 4:
      return R"({"cmd":"process_daily_check_in","args":{}})";
    default:
      return kFronts[std::uniform_int_distribution<int>(0, 2)(rng)];
  }
}

// A request that reads every event, as the page's totals and backups do.
std::string history_read_line(std::mt19937_64& rng) {
  static const char* const kReads[] = {"get_usage_days", "get_total_focus_seconds",
                                       "get_detected_apps", "get_database_info",
                                       "get_events_since"};
  return std::string(R"({"cmd":")") + kReads[std::uniform_int_distribution<int>(0, 4)(rng)] +
         R"(","args":{}})";
}

// The error text of a reply, or none.
std::optional<std::string> reply_error(const std::string& reply) {
  auto parsed = dw::parse_json(reply);
  if (!parsed.ok() || !parsed->is_object()) return std::nullopt;
  const dw::Json* err = parsed->find("err");
  if (!err || !err->is_string()) return std::nullopt;
  return err->as_string();
}

// What the file holds in place of the setting a set_kv_setting line wrote, when that is not it.
std::optional<std::string> setting_not_landed(const std::string& line, const fs::path& file) {
  const dw::Json request = dw::parse_json(line).value();
  const dw::Json* args = request.find("args");
  auto stored = dw::faults::read_setting(file, args->find("key")->as_string());
  if (!stored.ok()) return stored.error();
  if (*stored == args->find("value")->as_string()) return std::nullopt;
  return "\"" + *stored + "\"";
}

// A restore of `events` events in 2024 with fresh random ids, as one request line.
std::string import_line(std::mt19937_64& rng, int events) {
  std::string line =
      R"({"cmd":"import_restore_data","args":{"data":{"apps":[{"appId":"crash.import",)"
      R"("processName":"imported","displayName":"Imported"}],"events":[)";
  const int64_t first = 1704067200;  // 2024-01-01T00:00:00Z
  for (int i = 0; i < events; ++i) {
    const std::string start = dw::to_json_text(dw::DateTime::from_unix(first + i * 10));
    const std::string end = dw::to_json_text(dw::DateTime::from_unix(first + i * 10 + 9));
    line += (i ? ",{\"id\":\"" : "{\"id\":\"") + std::to_string(rng()) + "-" + std::to_string(i) +
            R"(","tsStart":")" + start + R"(","tsEnd":")" + end +
            R"(","appId":"crash.import","inputActive":true,"idle":false})";
  }
  return line + "]}}}";
}

}  // namespace

int main(int argc, char** argv) {
  int kills = 10;
  uint64_t seed =
      static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  bool keep = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a == "--kills" && i + 1 < argc) {
      kills = std::atoi(argv[++i]);
    } else if (a == "--seed" && i + 1 < argc) {
      seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (a == "--keep") {
      keep = true;
    } else {
      std::cerr << "usage: dayweaver-crash [--kills N] [--seed N] [--keep]\n";
      return 2;
    }
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = (fs::path(tmp && *tmp ? tmp : "/tmp") / "dw-crash-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    std::perror("dayweaver-crash: mkdtemp");
    return 2;
  }
  const fs::path dir = pattern;
  fs::create_directories(dir / "home");
  std::cout << "dayweaver-crash: seed " << seed << ", directory " << dir.string() << std::endl;
  std::mt19937_64 rng(seed);
  std::vector<std::string> findings;
  int writes = 0;
  auto finding = [&findings](std::string text) {
    std::cerr << "dayweaver-crash: FINDING: " << text << "\n";
    findings.push_back(std::move(text));
  };

  const int damaged_kills = kills >= 2 ? (kills + 4) / 5 : 0;
  // The history lies before any activity of the run, so no event overlaps it.
  const double history_end = unix_now() - 60;
  fs::path data_root = dir;

  for (int k = 1; k <= kills; ++k) {
    const bool damaged = k > kills - damaged_kills;
    if (damaged && data_root == dir) {
      data_root = dir / "damaged";
      std::error_code ec;
      fs::create_directories(data_root / "home", ec);
      auto made =
          dw::faults::make_damaged_copy(dir / "data", data_root / "data",
                                        dw::DateTime::from_unix(static_cast<int64_t>(history_end)),
                                        rng, data_root / "damaged-start.db");
      if (!made.ok()) {
        std::cerr << "dayweaver-crash: no damaged copy: " << made.error() << "\n";
        return 2;
      }
      std::cout << "damaged copy: " << *made << std::endl;
    }
    const fs::path db_file = data_root / "data" / "dayweaver.db";
    const auto started = Clock::now();
    const auto kill_at =
        started + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                      std::uniform_real_distribution<double>(0.3, 6.0)(rng)));
    Driver driver(data_root);
    std::optional<double> tracking_since;
    bool write_failed = false;
    std::string previous = "the start";
    // Start-up may be slow; the replies before tracking runs are waited for in full.
    auto ask = [&](const std::string& line, Clock::time_point deadline) {
      if (!driver.send(line)) return false;
      auto reply = driver.reply(deadline);
      if (!reply) return false;
      ++writes;
      const std::string after = std::exchange(previous, line);
      const auto error = reply_error(*reply);
      // The damage spares the settings' pages: a setting must always be written, and land.
      const bool setting = line.find(R"("set_kv_setting")") != std::string::npos;
      // A scrambled page can yield a row that is not one: any error but a setting's may be the
      // damage.
      const bool excused = damaged && !setting;
      if (write_failed) return true;  // a stuck connection fails every write after it
      if (!is_reply(*reply) || (error && !excused)) {
        finding("kill " + std::to_string(k) + ": after " + after + ": " + line + " answered " +
                *reply);
        write_failed = setting;
      } else if (damaged && setting) {
        if (auto held = setting_not_landed(line, db_file)) {
          finding("kill " + std::to_string(k) + ": after " + after + ": " + line + " answered " +
                  *reply + ", but the file holds " + *held);
          write_failed = true;
        }
      }
      return true;
    };
    const auto long_wait = Clock::now() + 30s;
    if (ask(R"({"desktop":{"front":{"name":"Code","pid":101},"idle":0}})", long_wait) &&
        ask(R"({"cmd":"start_tracking","args":{}})", long_wait)) {
      tracking_since = unix_now();
    }
    std::optional<double> import_since;
    if (k == 1 && tracking_since) {
      // Killed while the import holds the database, or soon after it.
      if (driver.send(import_line(rng, 60000))) import_since = unix_now();
      std::this_thread::sleep_until(kill_at);
    }
    while (Clock::now() < kill_at) {
      // A kill that comes while a command runs is as welcome as one between commands.
      if (damaged && std::bernoulli_distribution(0.4)(rng)) {
        if (!ask(history_read_line(rng), kill_at)) break;
        if (!ask(R"({"cmd":"set_kv_setting","args":{"key":"crash.after-read","value":"v)" +
                     std::to_string(writes) + R"("}})",
                 kill_at)) {
          break;
        }
      } else if (!ask(write_line(rng, writes), kill_at)) {
        break;
      }
      const auto pause = std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 150)(rng));
      std::this_thread::sleep_until(std::min(kill_at, Clock::now() + pause));
    }
    if (auto ended = driver.kill_now()) {
      finding("kill " + std::to_string(k) + ": the driver ended by itself " + *ended);
    }
    const double killed_at = unix_now();

    if (damaged) {
      // Damaged on purpose: the file is neither checked nor held to the interval.
      std::cout << "kill " << k << " after "
                << std::chrono::duration<double>(Clock::now() - started).count()
                << " s on the damaged copy" << std::endl;
      continue;
    }
    for (std::string& f : dw::faults::check_invariants(db_file, {})) {
      finding("kill " + std::to_string(k) + ": " + f);
    }
    const auto latest = latest_event_end(db_file);
    std::cout << "kill " << k << " after "
              << std::chrono::duration<double>(Clock::now() - started).count() << " s";
    if (latest) std::cout << "; the activity recorded ends " << killed_at - *latest << " s before";
    std::cout << std::endl;
    // Passes wait while an import holds the database: its span may be lost too.
    const double may_lack =
        kSampleSeconds + kLateSeconds + (import_since ? killed_at - *import_since : 0.0);
    if (tracking_since && killed_at - *tracking_since > may_lack) {
      if (!latest) {
        finding("kill " + std::to_string(k) + ": no activity recorded");
      } else if (killed_at - *latest > may_lack) {
        finding("kill " + std::to_string(k) + ": the last " + std::to_string(killed_at - *latest) +
                " s of activity are missing");
      }
    }
  }

  std::cout << "dayweaver-crash: " << kills << " kills, " << writes << " requests answered, "
            << findings.size() << " findings\n";
  std::cout << "crash: " << (findings.empty() ? 1 : 0) << " passed, " << (findings.empty() ? 0 : 1)
            << " failed\n";
  if (findings.empty() && !keep) {
    std::error_code ec;
    fs::remove_all(dir, ec);
  } else {
    std::cout << "dayweaver-crash: the directory is kept: " << dir.string() << "\n";
  }
  return findings.empty() ? 0 : 1;
}
