#!/usr/bin/env bash
# The command driver's speed with every processor busy, as on a loaded test machine: starts one
# busy loop per processor, runs the driver benchmark, stops the loops, and prints the machine's
# load before, during and after (the count of runnable threads is sampled while it runs; the load
# averages lag by a minute).
# Usage: bench/driver_under_load.sh [BENCHMARK ARGS...]
#   Runs build-bench/bench/dw_bench (DW_BENCH sets another; ./scripts/bench.sh builds it) with
#   --benchmark_filter=Driver; further arguments go to Google Benchmark as well.
set -euo pipefail
cd "$(dirname "$0")/.."
bench=${DW_BENCH:-build-bench/bench/dw_bench}
if [ ! -x "$bench" ]; then
  echo "driver_under_load.sh: no benchmark at $bench (./scripts/bench.sh builds it)" >&2
  exit 1
fi

loops=()
sampler=
work=$(mktemp -d /tmp/dw-under-load-XXXXXX)
cleanup() {
  for pid in "${loops[@]}"; do kill "$pid" 2>/dev/null || true; done
  [ -n "$sampler" ] && kill "$sampler" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

echo "before: $(uptime)"
cpus=$(nproc)
for _ in $(seq "$cpus"); do
  (while :; do :; done) &
  loops+=($!)
done
# Field 4 of /proc/loadavg: threads runnable now / threads in all.
(while :; do
  cut -d' ' -f4 /proc/loadavg | cut -d/ -f1
  sleep 0.5
done >"$work/runnable") &
sampler=$!
sleep 1
echo "busy loops: $cpus on $cpus processors"
"$bench" --benchmark_filter=Driver "$@"
echo "during: $(uptime)"
awk '{ sum += $1; if ($1 > max) max = $1 } END {
  if (NR) printf "runnable threads while it ran: mean %.1f, max %d (%d samples)\n", sum / NR, max, NR
}' "$work/runnable"
cleanup
loops=()
sampler=
trap - EXIT
echo "after: $(uptime)"
