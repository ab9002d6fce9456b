#include "core/log.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/sink.h>

#include <functional>
#include <shared_mutex>
#include <unordered_map>

namespace dw::log {

namespace {

struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct State {
  std::shared_mutex mutex;
  bool active = false;
  LevelSpec spec;
  std::vector<SinkPtr> sinks;
  std::unordered_map<std::string, std::shared_ptr<spdlog::logger>, TextHash, std::equal_to<>>
      loggers;
};

// Never destroyed: threads may still log while the process exits.
State& state() {
  static State* s = new State;
  return *s;
}

spdlog::level::level_enum to_spdlog(Level level) {
  switch (level) {
    case Level::kError:
      return spdlog::level::err;
    case Level::kWarn:
      return spdlog::level::warn;
    case Level::kInfo:
      return spdlog::level::info;
    case Level::kDebug:
      return spdlog::level::debug;
    case Level::kTrace:
      return spdlog::level::trace;
  }
  return spdlog::level::info;
}

spdlog::level::level_enum to_spdlog(Filter filter) {
  switch (filter) {
    case Filter::kOff:
      return spdlog::level::off;
    case Filter::kError:
      return spdlog::level::err;
    case Filter::kWarn:
      return spdlog::level::warn;
    case Filter::kInfo:
      return spdlog::level::info;
    case Filter::kDebug:
      return spdlog::level::debug;
    case Filter::kTrace:
      return spdlog::level::trace;
  }
  return spdlog::level::info;
}

// One logger per target, made on first use.
std::shared_ptr<spdlog::logger> logger_for(std::string_view target) {
  State& s = state();
  {
    std::shared_lock lock(s.mutex);
    if (!s.active) return nullptr;
    auto it = s.loggers.find(target);
    if (it != s.loggers.end()) return it->second;
  }
  std::unique_lock lock(s.mutex);
  if (!s.active) return nullptr;
  auto it = s.loggers.find(target);
  if (it != s.loggers.end()) return it->second;
  auto logger =
      std::make_shared<spdlog::logger>(std::string(target), s.sinks.begin(), s.sinks.end());
  logger->set_level(to_spdlog(s.spec.filter_for(target)));
  logger->flush_on(spdlog::level::trace);
  s.loggers.emplace(std::string(target), logger);
  return logger;
}

}  // namespace

Filter LevelSpec::filter_for(std::string_view target) const {
  Filter chosen = fallback;
  size_t best = 0;
  bool found = false;
  for (const auto& [name, filter] : targets) {
    bool matches = target == name ||
                   (target.size() > name.size() + 1 && target.substr(0, name.size()) == name &&
                    target.substr(name.size(), 2) == "::");
    if (matches && (!found || name.size() >= best)) {
      chosen = filter;
      best = name.size();
      found = true;
    }
  }
  return chosen;
}

void configure(LevelSpec spec, std::vector<SinkPtr> sinks) {
  for (const SinkPtr& sink : sinks) {
    sink->set_pattern("%v");
    sink->set_level(spdlog::level::trace);
  }
  State& s = state();
  std::unique_lock lock(s.mutex);
  s.spec = std::move(spec);
  s.sinks = std::move(sinks);
  s.loggers.clear();
  s.active = true;
}

void disable() {
  State& s = state();
  std::unique_lock lock(s.mutex);
  s.active = false;
  s.sinks.clear();
  s.loggers.clear();
}

bool enabled(std::string_view target, Level level) {
  auto logger = logger_for(target);
  return logger && logger->should_log(to_spdlog(level));
}

void write(std::string_view target, Level level, std::string_view message) {
  auto logger = logger_for(target);
  if (!logger || !logger->should_log(to_spdlog(level))) return;
  std::string line;
  line.reserve(target.size() + message.size() + 10);
  line.append(level_name(level)).append(" [").append(target).append("] ").append(message);
  logger->log(to_spdlog(level), spdlog::string_view_t(line.data(), line.size()));
}

std::string_view level_name(Level level) {
  switch (level) {
    case Level::kError:
      return "ERROR";
    case Level::kWarn:
      return "WARN";
    case Level::kInfo:
      return "INFO";
    case Level::kDebug:
      return "DEBUG";
    case Level::kTrace:
      return "TRACE";
  }
  return "INFO";
}

}  // namespace dw::log
