#pragma once
// Logging by target ("dayweaver_lib", "dayweaver_lib::commands", ...): each line reads
// "LEVEL [target] message". Nothing is written until the application sets an output.

#include <fmt/format.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace spdlog::sinks {
class sink;
}

namespace dw::log {

enum class Level { kError = 1, kWarn, kInfo, kDebug, kTrace };
// The most verbose level a target writes; kOff writes nothing.
enum class Filter { kOff = 0, kError, kWarn, kInfo, kDebug, kTrace };

struct LevelSpec {
  Filter fallback = Filter::kInfo;
  // The longest entry equal to the target, or a prefix of it ending before "::", wins.
  std::vector<std::pair<std::string, Filter>> targets;

  Filter filter_for(std::string_view target) const;
};

using SinkPtr = std::shared_ptr<spdlog::sinks::sink>;

// Replaces the outputs and levels; every sink receives the finished line.
void configure(LevelSpec spec, std::vector<SinkPtr> sinks);
// Back to writing nothing.
void disable();

bool enabled(std::string_view target, Level level);
// Writes one line; a level the target filters out is dropped.
void write(std::string_view target, Level level, std::string_view message);

std::string_view level_name(Level level);  // "ERROR", "WARN", "INFO", "DEBUG", "TRACE"

template <class... Args>
void at(Level level, std::string_view target, fmt::format_string<Args...> format, Args&&... args) {
  if (enabled(target, level))
    write(target, level, fmt::format(format, std::forward<Args>(args)...));
}
template <class... Args>
void error(std::string_view target, fmt::format_string<Args...> format, Args&&... args) {
  at(Level::kError, target, format, std::forward<Args>(args)...);
}
template <class... Args>
void warn(std::string_view target, fmt::format_string<Args...> format, Args&&... args) {
  at(Level::kWarn, target, format, std::forward<Args>(args)...);
}
template <class... Args>
void info(std::string_view target, fmt::format_string<Args...> format, Args&&... args) {
  at(Level::kInfo, target, format, std::forward<Args>(args)...);
}
template <class... Args>
void debug(std::string_view target, fmt::format_string<Args...> format, Args&&... args) {
  at(Level::kDebug, target, format, std::forward<Args>(args)...);
}
template <class... Args>
void trace(std::string_view target, fmt::format_string<Args...> format, Args&&... args) {
  at(Level::kTrace, target, format, std::forward<Args>(args)...);
}

}  // namespace dw::log
