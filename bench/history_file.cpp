#include "history_file.h"

#include <fmt/format.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

#include "core/clock.h"
#include "storage/schema.h"
#include "storage/statement.h"

namespace dw::bench {

namespace fs = std::filesystem;

namespace {

// Bump when the generator's output changes, so that stale files are not reused.
constexpr int kGeneratorVersion = 1;

fs::path cache_dir() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  fs::path base = xdg && *xdg == '/' ? fs::path(xdg) : fs::path(home ? home : "/tmp") / ".cache";
  return base / "dayweaver-bench";
}

void write_history(const fs::path& file, const HistoryShape& shape) {
  fs::remove(file);
  auto db = Database::open(file.string());
  if (!db.ok()) std::abort();
  if (!init_schema(**db, system_clock()).ok() || !seed_defaults(**db).ok()) std::abort();
  {
    auto conn = (*db)->lock();
    (void)execute_batch(conn, "PRAGMA cache_size=-524288");
  }
  if (!generate_history(**db, kHistoryEnd, shape).ok()) std::abort();
  auto conn = (*db)->lock();
  if (!execute_batch(conn, "PRAGMA wal_checkpoint(TRUNCATE)").ok()) std::abort();
}

}  // namespace

const fs::path& cached_history_file(const HistoryShape& shape) {
  static std::mutex mutex;
  static std::map<std::tuple<int, int, uint32_t>, fs::path> made;
  std::lock_guard lock(mutex);
  const auto key = std::make_tuple(shape.days, shape.events_per_day, shape.seed);
  if (auto it = made.find(key); it != made.end()) return it->second;
  const fs::path dir = cache_dir();
  fs::create_directories(dir);
  const fs::path file = dir / fmt::format("history-{}d-{}e-s{}-v{}.db", shape.days,
                                          shape.events_per_day, shape.seed, kGeneratorVersion);
  if (!fs::exists(file)) {
    std::fprintf(stderr, "writing the %d-day history to %s (once)\n", shape.days, file.c_str());
    const fs::path part = file.string() + ".part";
    write_history(part, shape);
    fs::rename(part, file);
    fs::remove(part.string() + "-wal");
    fs::remove(part.string() + "-shm");
  }
  return made.emplace(key, file).first->second;
}

HistoryCopy::HistoryCopy(const HistoryShape& shape) {
  const fs::path& source = cached_history_file(shape);
  std::string pattern = (fs::temp_directory_path() / "dw-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  dir_ = pattern;
  fs::copy_file(source, file());
}

HistoryCopy::~HistoryCopy() {
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

}  // namespace dw::bench
