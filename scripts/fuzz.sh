#!/usr/bin/env bash
# The command fuzzer under AddressSanitizer and UndefinedBehaviorSanitizer: half of the commands
# with every command and the clock going both ways, half with only what the program computes
# itself and the clock going forward (so every invariant is checked). The last fifth of each half
# runs on a damaged copy of its database.
# Usage: fuzz.sh [COMMANDS (default 20000)] [SEED (default: the time)]
set -euo pipefail
cd "$(dirname "$0")/.."
commands=${1:-20000}
seed=${2:-$(date +%s)}
./scripts/asan-build.sh dayweaver-fuzz
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
fuzz=${DW_ASAN_BUILD_DIR:-build-asan}/tools/faults/dayweaver-fuzz
half=$((commands / 2))
"$fuzz" --seed "$seed" --commands "$half"
"$fuzz" --seed "$((seed + 1))" --commands "$((commands - half))" --program-written
