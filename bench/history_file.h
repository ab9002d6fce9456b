#pragma once
// Synthetic histories kept as database files between benchmark runs. Ten years take minutes to
// write, so each shape is written once into the user's cache folder and copied for each run.

#include <filesystem>

#include "synthetic_history.h"

namespace dw::bench {

// The file of `shape` ending at kHistoryEnd, written on first use (schema, seeds, history).
const std::filesystem::path& cached_history_file(const HistoryShape& shape);

// A private copy of a cached history in a fresh data folder, as the program keeps its file
// ("dayweaver.db"); removed with the object.
class HistoryCopy {
 public:
  explicit HistoryCopy(const HistoryShape& shape);
  ~HistoryCopy();
  HistoryCopy(const HistoryCopy&) = delete;
  HistoryCopy& operator=(const HistoryCopy&) = delete;

  const std::filesystem::path& dir() const { return dir_; }
  std::filesystem::path file() const { return dir_ / "dayweaver.db"; }

 private:
  std::filesystem::path dir_;
};

inline HistoryShape years_of_history(int years) { return HistoryShape{.days = 365 * years}; }

}  // namespace dw::bench
