#!/usr/bin/env bash
# Builds the given targets under AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/
# (or $DW_ASAN_BUILD_DIR), tools only: what the fuzzer and the crash test run.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh core
build=${DW_ASAN_BUILD_DIR:-build-asan}
cmake -S . -B "$build" -DDW_SANITIZE=address -DDW_BUILD_TESTS=OFF -DDW_BUILD_DESKTOP=OFF \
  -DDW_BUILD_BENCH=OFF -DDW_WERROR=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target "$@"
