// dayweaver-invoke --data-dir DIR: the application on the fake desktop over DIR/dayweaver.db.
// Reads one JSON request per line from stdin and prints exactly one reply line per request, in
// order (see request_line.cpp for the requests).

#include <spdlog/sinks/stdout_sinks.h>

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "app/logger.h"
#include "app/process_entry.h"
#include "core/log.h"
#include "platform/fake/headless_app.h"
#include "request_line.h"

namespace {

constexpr std::string_view kUsage = "usage: dayweaver-invoke --data-dir DIR\n";

// Lines read on a thread of their own, so the main thread keeps serving tasks meanwhile.
class LineReader {
 public:
  LineReader() : thread_([this] { read(); }) {}
  ~LineReader() { thread_.join(); }

  // The next line, or none at the end of input; `idle` runs while nothing has arrived.
  template <class Idle>
  std::optional<std::string> next(Idle idle) {
    for (;;) {
      {
        std::unique_lock lock(mutex_);
        if (!lines_.empty()) {
          std::string line = std::move(lines_.front());
          lines_.pop_front();
          return line;
        }
        if (done_) return std::nullopt;
      }
      idle();
      std::unique_lock lock(mutex_);
      if (lines_.empty() && !done_) arrived_.wait_for(lock, std::chrono::milliseconds(5));
    }
  }

 private:
  void read() {
    std::string line;
    while (std::getline(std::cin, line)) {
      std::lock_guard lock(mutex_);
      lines_.push_back(std::move(line));
      arrived_.notify_all();
    }
    std::lock_guard lock(mutex_);
    done_ = true;
    arrived_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<std::string> lines_;
  bool done_ = false;
  std::thread thread_;
};

}  // namespace

int main(int argc, char** argv) {
  dw::prepare_process();
  std::optional<std::string> data_dir;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--data-dir" && i + 1 < argc) {
      data_dir = argv[++i];
    } else if (arg.starts_with("--data-dir=")) {
      data_dir = std::string(arg.substr(11));
    } else {
      std::cerr << kUsage;
      return 2;
    }
  }
  if (!data_dir || data_dir->empty()) {
    std::cerr << kUsage;
    return 2;
  }

  // Log lines go to stderr; stdout carries only replies.
  const std::string variable(dw::kLogLevelVariable);
  dw::log::configure(dw::parse_level_spec(std::getenv(variable.c_str())),
                     {std::make_shared<spdlog::sinks::stderr_sink_mt>()});

  dw::HeadlessApp::Options options;
  options.data_dir = *data_dir;
  auto app = dw::HeadlessApp::start(std::move(options));
  if (!app.ok()) {
    std::cerr << "dayweaver-invoke: setup failed: " << app.error() << "\n";
    return 1;
  }
  dw::HeadlessApp& headless = **app;

  {
    LineReader reader;
    auto serve = [&headless] {
      headless.platform().run_main_thread();
      if (!headless.pinned()) headless.follow_real_time();
    };
    while (auto line = reader.next(serve)) {
      std::string reply = dw::invoke::answer_line(headless, *line);
      std::cout << reply << '\n' << std::flush;
      if (headless.pinned()) headless.settle();
    }
  }
  app->reset();
  return 0;
}
