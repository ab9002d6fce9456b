#!/usr/bin/env bash
# Installs what is missing (Debian's chromium and firefox-esr included), builds, and runs the
# browser session: both browsers in front of the program under a private X server, with the
# accessibility bus on; the events must carry each page's domain and exact title.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh browser
build=${DW_BUILD_DIR:-build}
cmake -S . -B "$build" -DDW_BUILD_TESTS=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target dw_test_browser_session dayweaver dayweaver-page-address
cd "$build"
ctest --output-on-failure --timeout 600 -L browser
