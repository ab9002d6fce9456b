#include "app/logger.h"

#include <spdlog/common.h>
#include <spdlog/sinks/stdout_sinks.h>

#include <cstdio>
#include <optional>
#include <string>

#include "app/log_dir.h"
#include "core/ascii_lower.h"
#include "core/json.h"

namespace dw {

namespace {

std::string_view trim_ascii(std::string_view s) {
  const std::string_view blanks = " \t\r\n";
  size_t b = s.find_first_not_of(blanks);
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(blanks);
  return s.substr(b, e - b + 1);
}

std::optional<log::Filter> parse_filter(std::string_view word) {
  const std::string lower = ascii_lower(word);
  if (lower == "off") return log::Filter::kOff;
  if (lower == "error") return log::Filter::kError;
  if (lower == "warn") return log::Filter::kWarn;
  if (lower == "info") return log::Filter::kInfo;
  if (lower == "debug") return log::Filter::kDebug;
  if (lower == "trace") return log::Filter::kTrace;
  return std::nullopt;
}

std::optional<log::LevelSpec> parse_parts(std::string_view text) {
  log::LevelSpec spec;
  while (true) {
    size_t comma = text.find(',');
    std::string_view part = trim_ascii(text.substr(0, comma));
    if (!part.empty()) {
      size_t eq = part.find('=');
      if (eq == std::string_view::npos) {
        auto level = parse_filter(part);
        if (!level) return std::nullopt;
        spec.fallback = *level;
      } else {
        std::string_view target = trim_ascii(part.substr(0, eq));
        auto level = parse_filter(trim_ascii(part.substr(eq + 1)));
        if (target.empty() || !level) return std::nullopt;
        spec.targets.emplace_back(std::string(target), *level);
      }
    }
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return spec;
}

}  // namespace

log::LevelSpec parse_level_spec(const char* text) {
  if (text == nullptr) return log::LevelSpec{};
  std::string_view view(text);
  if (sanitize_utf8(view) != view) return log::LevelSpec{};
  return parse_parts(view).value_or(log::LevelSpec{});
}

Result<void> start_file_logger(const std::filesystem::path& log_dir, const log::LevelSpec& spec,
                               uint64_t rotate_at) {
  if (!prepare_log_dir(log_dir.c_str())) {
    return make_error("the log directory " + log_dir.string() + " is not safe to write into");
  }
  std::vector<log::SinkPtr> sinks;
  try {
    const std::filesystem::path file = log_dir / kLogFileName;
    // Missing at a first start; the rename then fails and there is nothing to keep.
    std::rename(file.c_str(), (log_dir / kPreviousLogFileName).c_str());
    sinks.push_back(std::make_shared<RotatingLogSink>(file, rotate_at));
    sinks.push_back(std::make_shared<spdlog::sinks::stderr_sink_mt>());
  } catch (const spdlog::spdlog_ex& e) {
    return make_error(e.what());
  }
  log::configure(spec, std::move(sinks));
  return ok();
}

void start_stderr_logger() {
  log::configure(log::LevelSpec{}, {std::make_shared<spdlog::sinks::stderr_sink_mt>()});
}

}  // namespace dw
