#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks (optimised) and runs them.
# Extra arguments go to Google Benchmark (e.g. --benchmark_filter=Summary).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh test
build=${DW_BENCH_BUILD_DIR:-build-bench}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DDW_BUILD_TESTS=OFF -DDW_BUILD_DESKTOP=OFF \
  -DDW_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target dw_bench
exec "$build/bench/dw_bench" "$@"
