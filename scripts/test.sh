#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh test
build=${DW_BUILD_DIR:-build}
cmake -S . -B "$build" -DDW_BUILD_TESTS=ON -DDW_BUILD_BENCH=ON -DDW_WERROR=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
cd "$build"
# The browser session (real browsers, minutes, sensitive to a loaded machine) runs on its own:
# scripts/browser-test.sh.
ctest --output-on-failure -j"$(nproc)" --timeout 600 -LE browser
