// dayweaver-fuzz [--seed N] [--commands N] [--damaged N] [--program-written] [--keep]
//
// Every command of the program, first with arguments learnt from its own readers, then with
// hostile variants of them, interleaved with clock pins, advances and desktop changes while
// tracking is on, through the same dispatch the page reaches. Every reply must be one JSON value
// or an error text, and after every request and every tracking pass the program's connection
// must be out of any transaction; afterwards the database must pass the invariant checker.
// Everything happens in a temporary directory (also the working directory, HOME and the XDG
// folders); the sign-in QR lookup, the one command that goes to the network, is left out.
//
// The last --damaged commands (a fifth by default) run on a copy of that database with a history
// added and pages of its tables and indexes damaged: there, besides, a setting written after
// each command must land in the file.
//
// --program-written leaves out the commands that store what they are given (restore, save_*)
// and only moves the clock forward, so the checker can hold the run to every invariant.

#include <spdlog/sinks/basic_file_sink.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "arg_learner.h"
#include "commands/command_names.h"
#include "core/datetime.h"
#include "core/json.h"
#include "core/log.h"
#include "core/manual_clock.h"
#include "damage.h"
#include "invariants.h"
#include "mutations.h"
#include "platform/fake/headless_app.h"
#include "request_line.h"

namespace {

namespace fs = std::filesystem;
using dw::DateTime;
using dw::Json;
using dw::faults::chance;
using dw::faults::pick;
using dw::faults::Rng;

constexpr unsigned kLineSeconds = 120;  // longer than this for one line is a hang
constexpr const char* kStart = "2025-03-01T09:00:00Z";
constexpr const char* kWriteKey = "fuzz.damaged.write";

struct Options {
  uint64_t seed = 0;
  size_t commands = 20000;
  std::optional<size_t> damaged;
  bool program_written = false;
  bool keep = false;
};

std::optional<Options> read_options(int argc, char** argv) {
  Options o;
  o.seed = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a == "--seed" && i + 1 < argc) {
      o.seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (a == "--commands" && i + 1 < argc) {
      o.commands = std::strtoull(argv[++i], nullptr, 10);
    } else if (a == "--damaged" && i + 1 < argc) {
      o.damaged = std::strtoull(argv[++i], nullptr, 10);
    } else if (a == "--program-written") {
      o.program_written = true;
    } else if (a == "--keep") {
      o.keep = true;
    } else {
      return std::nullopt;
    }
  }
  if (!o.damaged) o.damaged = o.commands / 5;
  if (*o.damaged > o.commands) return std::nullopt;
  return o;
}

// The line being answered, for the hang report.
std::string g_current_line;

void on_hang(int) {
  constexpr const char kText[] = "dayweaver-fuzz: FINDING: a line took over two minutes: ";
  (void)!write(STDERR_FILENO, kText, sizeof kText - 1);
  (void)!write(STDERR_FILENO, g_current_line.data(), std::min<size_t>(g_current_line.size(), 400));
  (void)!write(STDERR_FILENO, "\n", 1);
  _exit(3);
}

// Confines the run: its own folder is the working directory, HOME and every XDG folder.
fs::path make_sandbox() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = (fs::path(tmp && *tmp ? tmp : "/tmp") / "dw-fuzz-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    std::perror("dayweaver-fuzz: mkdtemp");
    std::exit(2);
  }
  const fs::path dir = pattern;
  for (const char* sub : {"home", "config", "state", "cache", "data-home", "tmp", "fuzz-out"}) {
    fs::create_directories(dir / sub);
  }
  ::setenv("HOME", (dir / "home").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
  ::setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (dir / "data-home").c_str(), 1);
  ::setenv("TMPDIR", (dir / "tmp").c_str(), 1);
  fs::current_path(dir);
  return dir;
}

bool is_pathish(std::string_view key) {
  const std::string lower = [&] {
    std::string s(key);
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  }();
  for (std::string_view part : {"path", "dir", "file", "dest", "folder", "location"}) {
    if (lower.find(part) != std::string::npos) return true;
  }
  return false;
}

// Every text under a path-like key points into the sandbox, whatever the mutation made of it.
void confine_paths(dw::faults::Value& v, const std::string& key, const fs::path& sandbox) {
  using Kind = dw::faults::Value::Kind;
  if (v.kind == Kind::Object) {
    for (auto& [k, member] : v.members) confine_paths(member, k, sandbox);
  } else if (v.kind == Kind::Array) {
    for (auto& item : v.items) confine_paths(item, key, sandbox);
  } else if (v.kind == Kind::String && is_pathish(key)) {
    std::string name;
    for (char c : v.text) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    v.text =
        (sandbox / "fuzz-out" / (name.empty() ? std::string("x") : name.substr(0, 40))).string();
  } else if (v.kind == Kind::Literal && is_pathish(key)) {
    v = dw::faults::Value::of((sandbox / "fuzz-out" / "literal").string());
  }
}

bool left_out(std::string_view name, bool program_written) {
  if (name.find("qrcode") != std::string_view::npos) return true;  // the network
  if (!program_written) return false;
  return name.starts_with("save_") || name.find("restore") != std::string_view::npos ||
         name.find("import") != std::string_view::npos;
}

// A copy of the run's database with a history added and pages damaged, and the program started on
// it. The copy as it was damaged is kept beside it: with damaged.jsonl the part can be replayed.
dw::Result<std::unique_ptr<dw::HeadlessApp>> start_on_damaged_copy(const fs::path& sandbox,
                                                                   DateTime now, Rng& rng) {
  const fs::path dir = sandbox / "damaged";
  DW_TRY(std::string pages, dw::faults::make_damaged_copy(sandbox / "data", dir, now, rng,
                                                          sandbox / "damaged-start.db"));
  std::cout << "dayweaver-fuzz: damaged copy: " << pages << std::endl;
  dw::HeadlessApp::Options app_options;
  app_options.data_dir = dir;
  return dw::HeadlessApp::start(std::move(app_options));
}

class Run {
 public:
  Run(const Options& options, fs::path sandbox, dw::HeadlessApp& app)
      : options_(options),
        sandbox_(std::move(sandbox)),
        app_(&app),
        rng_(options.seed),
        journal_(sandbox_ / "journal.jsonl", std::ios::binary) {}

  // Goes on with `app` on the damaged copy `file`, journaled apart, with what was learnt so far.
  void move_to_damaged(dw::HeadlessApp& app, fs::path file, const fs::path& journal) {
    app_ = &app;
    damaged_file_ = std::move(file);
    journal_.close();
    journal_.open(journal, std::ios::binary);
  }

  // A driver line (clock, desktop, recorded) through the driver's own reader.
  std::string line(const std::string& text) {
    note(text);
    std::string reply = dw::invoke::answer_line(*app_, text);
    check_connection(text);
    return reply;
  }

  // A command through dispatch; the reply is checked and its values remembered.
  dw::Result<Json> command(std::string_view name, std::string_view args) {
    const std::string text =
        "{\"cmd\":" + dw::json_quote(name) + ",\"args\":" + std::string(args) + "}";
    note(text);
    auto reply = app_->call(name, args);
    ++calls_;
    check_reply(name, reply);
    check_connection(text);
    if (!damaged_file_.empty() && name != "set_kv_setting") write_after(text);
    return reply;
  }

  Rng& rng() { return rng_; }
  DateTime now() const { return now_; }

  void learn(const std::vector<std::string_view>& names) {
    size_t complete = 0;
    for (std::string_view name : names) {
      auto learnt = dw::faults::learn_arguments(
          name, [this](std::string_view n, std::string_view a) { return command(n, a); });
      complete += learnt.complete;
      valid_[std::string(name)] = std::move(learnt.args);
    }
    std::cout << "learnt the arguments of " << complete << " of " << names.size() << " commands in "
              << calls_ << " calls\n";
  }

  void fuzz(const std::vector<std::string_view>& names, size_t commands) {
    for (size_t done = 0; done < commands;) {
      const size_t roll = pick(rng_, 100);
      const auto began = std::chrono::steady_clock::now();
      const char* kind = roll < 84   ? "commands"
                         : roll < 90 ? "desktop"
                         : roll < 94 ? "advance"
                         : roll < 97 ? "pin"
                                     : "other";
      struct Timer {
        std::map<std::string, double>& into;
        const char* kind;
        std::chrono::steady_clock::time_point began;
        ~Timer() {
          into[kind] +=
              std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        }
      } timer{seconds_, kind, began};
      if (roll < 84) {
        std::string_view name = names[pick(rng_, names.size())];
        dw::faults::Value args =
            dw::faults::mutated_arguments(valid_[std::string(name)], pool_, rng_);
        // Confined after the mutation, so no mutation can point a path outside.
        confine_paths(args, "", sandbox_);
        const std::string text = args.dump();
        static_cast<void>(command(name, text));
        ++done;
      } else if (roll < 90) {
        desktop();
      } else if (roll < 94) {
        advance();
      } else if (roll < 97) {
        pin();
      } else if (roll < 99) {
        static_cast<void>(command("start_tracking", "{}"));
      } else {
        line(R"({"recorded":true})");
      }
    }
  }

  void finish() {
    alarm(0);
    journal_.close();
  }

  void finding(std::string text, std::string_view kind = {}) {
    // A connection left in a transaction fails every check after it: the first one tells.
    if (!kind.empty() && repeats_[std::string(kind)]++ > 0) return;
    std::cerr << "dayweaver-fuzz: FINDING: " << text << "\n";
    findings_.push_back(std::move(text));
  }

  size_t calls() const { return calls_; }
  size_t lines() const { return lines_; }
  const std::vector<std::string>& findings() const { return findings_; }
  const std::map<std::string, size_t>& repeats() const { return repeats_; }
  const std::map<std::string, size_t>& not_routed() const { return not_routed_; }
  size_t ok_replies() const { return ok_; }
  size_t damage_errors() const { return damage_errors_; }
  const std::map<std::string, double>& seconds() const { return seconds_; }

 private:
  void note(const std::string& text) {
    ++lines_;
    journal_ << text.substr(0, 2000) << '\n';
    journal_.flush();
    g_current_line = text.substr(0, 400);
    alarm(kLineSeconds);
  }

  // Every scope that opens a transaction holds the connection's lock until it ends: whoever takes
  // the lock must find none open, even while tasks still run.
  void check_connection(const std::string& after) {
    auto conn = app_->state().db->lock();
    if (sqlite3_get_autocommit(conn.raw()) == 0) {
      finding("after " + after.substr(0, 400) + ": the connection is left inside a transaction",
              "open transaction");
    }
  }

  // The damage spares the settings' pages, so a setting written after any command must land
  // in the file, as a connection of its own reads it.
  void write_after(const std::string& after) {
    const std::string value = std::to_string(++writes_);
    auto reply = command("set_kv_setting", "{\"key\":\"" + std::string(kWriteKey) +
                                               "\",\"value\":\"" + value + "\"}");
    std::string wrong;
    if (!reply.ok()) {
      wrong = "answered " + reply.error();
    } else if (auto stored = dw::faults::read_setting(damaged_file_, kWriteKey); !stored.ok()) {
      wrong = "cannot be read back: " + stored.error();
    } else if (*stored != value) {
      wrong = "is not in the file";
    }
    if (!wrong.empty()) {
      finding("after " + after.substr(0, 400) + ": the write of a setting " + wrong, "write");
    }
  }

  void check_reply(std::string_view name, const dw::Result<Json>& reply) {
    if (reply.ok()) {
      ++ok_;
      auto again = dw::parse_json("{\"ok\":" + reply->dump() + "}");
      if (!again.ok()) finding(std::string(name) + ": the reply is no JSON value");
      pool_.learn(*reply);
      return;
    }
    const std::string& error = reply.error();
    if (error.empty()) finding(std::string(name) + ": an empty error text");
    if (error == "Command " + std::string(name) + " not found") ++not_routed_[std::string(name)];
    if (dw::faults::tells_of_damage(error)) ++damage_errors_;
    if (!dw::parse_json("{\"err\":" + dw::json_quote(error) + "}").ok()) {
      finding(std::string(name) + ": the error text cannot be sent");
    }
  }

  void desktop() {
    static const char* const kFronts[] = {
        R"({"name":"Code","bundleId":"code.desktop","pid":101})",
        R"({"name":"Safari","bundleId":"com.apple.Safari","bundlePath":"/Applications/Safari.app","pid":42})",
        R"({"name":"firefox","desktopId":"firefox.desktop","exePath":"/usr/lib/firefox/firefox","pid":7})",
        R"({"name":"Slack","pid":55})",
        R"({"name":"日本語エディタ","pid":3})",
        R"({"name":"","pid":-1})",
        "null"};
    static const char* const kPages[] = {R"({"url":"https://github.com/a/b","title":"b"})",
                                         R"({"url":"https://例え.jp/パス?q=1","title":"例え"})",
                                         R"({"url":"not a url","title":""})",
                                         R"({"url":null,"title":"only a title"})", "null"};
    static const char* const kIdle[] = {"0",   "0",   "0",   "5",     "179",
                                        "180", "181", "600", "86400", "18446744073709551615"};
    std::string text = "{\"desktop\":{\"front\":" + std::string(kFronts[pick(rng_, 7)]) +
                       ",\"page\":" + kPages[pick(rng_, 5)] + ",\"idle\":" + kIdle[pick(rng_, 10)];
    if (chance(rng_, 0.03))
      text += ",\"trusted\":" + std::string(chance(rng_, 0.5) ? "true" : "false");
    text += "}}";
    expect(text, line(text), R"({"ok":null})");
  }

  void advance() {
    // Short: at the shortest sampling interval every second is five passes. Longer spans come
    // from pins, where a sleeping loop wakes once.
    static const double kSeconds[] = {0.2, 1, 2, 2, 2.5, 4, 7, 10};
    const double s = kSeconds[pick(rng_, std::size(kSeconds))];
    const std::string text = "{\"advance\":" + fmt_seconds(s) + "}";
    const auto d = std::chrono::nanoseconds(std::llround(s * 1e9));
    const bool reachable =
        dw::ManualClock::representable(now_.plus_seconds(static_cast<int64_t>(s) + 1));
    const std::string reply = reachable ? advance_in_steps(text, d) : line(text);
    if (reachable) {
      expect(text, reply, R"({"ok":null})");
      now_ = dw::DateTime::from_sys(
          std::chrono::time_point_cast<std::chrono::system_clock::duration>(now_.to_sys() + d));
    }
  }

  void pin() {
    static const char* const kOutOfRange[] = {"1600-01-01T00:00:00Z", "9999-12-31T23:59:59Z",
                                              "2262-04-12T00:00:00Z", "0000-01-01T00:00:00Z"};
    if (chance(rng_, 0.05)) {
      const std::string text = std::string("{\"clock\":\"") + kOutOfRange[pick(rng_, 4)] + "\"}";
      expect(text, line(text), R"({"err":"the clock cannot reach that instant"})");
      return;
    }
    static const int64_t kForward[] = {1, 30, 59, 61, 3600, 86400, 40 * 86400};
    static const int64_t kBack[] = {-1, -30, -59, -3600, -2 * 86400};
    int64_t step = kForward[pick(rng_, std::size(kForward))];
    if (!options_.program_written && chance(rng_, 0.3)) step = kBack[pick(rng_, std::size(kBack))];
    // Far enough from the end of the clock's range for every advance.
    if (now_.seconds > 4'000'000'000) step = std::min<int64_t>(step, 0);
    const DateTime t = now_.plus_seconds(step);
    const std::string text = "{\"clock\":\"" + dw::to_json_text(t) + "\"}";
    expect(text, line(text), R"({"ok":null})");
    now_ = t;
  }

  // As the driver's advance, but to each sleeper's deadline in turn, so the connection is checked
  // after every tracking pass and task.
  std::string advance_in_steps(const std::string& text, std::chrono::nanoseconds d) {
    note(text);
    dw::ManualClock& clock = app_->clock();
    const auto end = clock.monotonic() + d;
    for (;;) {
      const auto next = clock.next_deadline();
      const auto to = next && *next < end ? *next : end;
      if (!app_->advance(std::max(to - clock.monotonic(), dw::Clock::MonoTime::duration::zero()))) {
        return R"({"err":"the clock cannot reach that instant"})";
      }
      check_connection(text);
      if (to == end) return R"({"ok":null})";
    }
  }

  void expect(const std::string& request, const std::string& reply, const std::string& wanted) {
    if (reply != wanted) finding(request + " answered " + reply + ", not " + wanted);
  }

  static std::string fmt_seconds(double s) {
    std::string t = std::to_string(s);
    return t;
  }

 public:
  void start_clock(DateTime at) {
    now_ = at;
    expect("pin", line("{\"clock\":\"" + dw::to_json_text(at) + "\"}"), R"({"ok":null})");
  }

 private:
  const Options& options_;
  fs::path sandbox_;
  dw::HeadlessApp* app_;
  fs::path damaged_file_;  // empty while the run is on the program's own file
  Rng rng_;
  std::ofstream journal_;
  dw::faults::ValuePool pool_;
  std::map<std::string, dw::faults::Value> valid_;
  std::map<std::string, size_t> not_routed_;
  std::map<std::string, double> seconds_;
  std::vector<std::string> findings_;
  std::map<std::string, size_t> repeats_;
  DateTime now_;
  size_t calls_ = 0;
  size_t lines_ = 0;
  size_t ok_ = 0;
  size_t damage_errors_ = 0;
  size_t writes_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  auto options = read_options(argc, argv);
  if (!options) {
    std::cerr
        << "usage: dayweaver-fuzz [--seed N] [--commands N] [--damaged N] [--program-written] "
           "[--keep]\n";
    return 2;
  }
  const fs::path sandbox = make_sandbox();
  std::cout << "dayweaver-fuzz: seed " << options->seed << ", sandbox " << sandbox.string()
            << std::endl;
  std::signal(SIGALRM, on_hang);
  // Warnings and errors of the program go to a file in the sandbox.
  dw::log::configure(dw::log::LevelSpec{dw::log::Filter::kWarn, {}},
                     {std::make_shared<spdlog::sinks::basic_file_sink_mt>(
                         (sandbox / "dayweaver.log").string(), true)});

  dw::HeadlessApp::Options app_options;
  app_options.data_dir = sandbox / "data";
  auto app = dw::HeadlessApp::start(std::move(app_options));
  if (!app.ok()) {
    std::cerr << "dayweaver-fuzz: setup failed: " << app.error() << "\n";
    return 1;
  }

  std::vector<std::string_view> names;
  for (std::string_view name : dw::command_names()) {
    if (!left_out(name, options->program_written)) names.push_back(name);
  }
  std::vector<std::string> findings;
  size_t calls = 0, lines = 0, ok = 0;
  std::map<std::string, size_t> not_routed;
  {
    Run run(*options, sandbox, **app);
    run.start_clock(dw::parse_rfc3339(kStart).value());
    run.line(R"({"desktop":{"front":{"name":"Code","pid":101},"idle":0}})");
    static_cast<void>(run.command("start_tracking", "{}"));
    run.learn(names);
    run.fuzz(names, options->commands - *options->damaged);
    // The shutdown is watched for a hang too.
    alarm(kLineSeconds);
    app->reset();
    for (std::string& f : dw::faults::check_invariants(
             sandbox / "data" / "dayweaver.db", {.program_written = options->program_written,
                                                .clock_forward = options->program_written})) {
      run.finding(std::move(f));
    }
    if (*options->damaged > 0) {
      auto damaged = start_on_damaged_copy(sandbox, run.now(), run.rng());
      if (!damaged.ok()) {
        std::cerr << "dayweaver-fuzz: no damaged copy: " << damaged.error() << "\n";
        return 1;
      }
      run.move_to_damaged(**damaged, sandbox / "damaged" / "dayweaver.db",
                          sandbox / "damaged.jsonl");
      run.start_clock(run.now());
      run.line(R"({"desktop":{"front":{"name":"Code","pid":101},"idle":0}})");
      static_cast<void>(run.command("start_tracking", "{}"));
      run.fuzz(names, *options->damaged);
      alarm(kLineSeconds);
      damaged->reset();
    }
    run.finish();
    findings = run.findings();
    calls = run.calls();
    lines = run.lines();
    ok = run.ok_replies();
    not_routed = run.not_routed();
    for (const auto& [kind, secs] : run.seconds()) std::cout << kind << ": " << secs << " s\n";
    if (*options->damaged > 0) {
      // Shows the damage bites: without it the damaged part would check nothing.
      std::cout << "dayweaver-fuzz: " << run.damage_errors()
                << " commands answered with the damage\n";
    }
    for (const auto& [kind, n] : run.repeats()) {
      if (n > 1) std::cout << "dayweaver-fuzz: " << kind << ": found " << n << " times\n";
    }
  }
  dw::log::disable();

  std::cout << "dayweaver-fuzz: " << calls << " commands over " << names.size() << " names ("
            << lines << " lines, " << ok << " answered with a result), " << not_routed.size()
            << " names not routed yet";
  for (const auto& [name, n] : not_routed) std::cout << " " << name;
  std::cout << "\n";
  std::cout << "fuzz: " << (findings.empty() ? 1 : 0) << " passed, " << (findings.empty() ? 0 : 1)
            << " failed\n";
  fs::current_path("/");
  if (findings.empty() && !options->keep) {
    std::error_code ec;
    fs::remove_all(sandbox, ec);
  } else {
    std::cout << "dayweaver-fuzz: the sandbox is kept: " << sandbox.string()
              << " (journal.jsonl has every line)\n";
  }
  return findings.empty() ? 0 : 1;
}
