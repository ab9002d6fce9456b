#!/usr/bin/env bash
# Builds the test suites (no desktop tests) under ThreadSanitizer and runs them; any report fails
# the run. Extra arguments go to ctest (e.g. -E e2e).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh test
build=${DW_TSAN_BUILD_DIR:-build-tsan}
cmake -S . -B "$build" -DDW_SANITIZE=thread -DDW_BUILD_TESTS=ON -DDW_BUILD_DESKTOP=OFF \
  -DDW_BUILD_BENCH=OFF -DDW_WERROR=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
cd "$build"
ctest --output-on-failure -j"$(nproc)" --timeout 900 "$@"
