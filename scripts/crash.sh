#!/usr/bin/env bash
# The command driver under AddressSanitizer and UndefinedBehaviorSanitizer, killed with SIGKILL
# at random moments while it tracks and writes, and restarted on the same data; the last fifth of
# the kills on a damaged copy of it.
# Usage: crash.sh [KILLS (default 10)] [SEED (default: the time)]
set -euo pipefail
cd "$(dirname "$0")/.."
kills=${1:-10}
seed=${2:-$(date +%s)}
./scripts/asan-build.sh dayweaver-crash
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
exec "${DW_ASAN_BUILD_DIR:-build-asan}/tools/faults/dayweaver-crash" --kills "$kills" --seed "$seed"
