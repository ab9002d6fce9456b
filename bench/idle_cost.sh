#!/usr/bin/env bash
# What the program costs in the background: CPU time per minute and private memory of its own
# process (WebKit's helper processes not counted), started hidden (--minimized) on a private X
# server with a window manager and a session bus, in a temporary HOME, with the CPU time of
# each thread over the measured span and the machine's load (other work on the machine slows the
# program's own: compare figures taken at a similar load).
# Usage: bench/idle_cost.sh [PROGRAM] [SECONDS]
#   PROGRAM defaults to build/src/platform/linux/dayweaver, SECONDS to 60.
#   DW_SHOWN=1 measures with the window shown; DW_WARMUP sets the seconds before measuring (15).
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/src/platform/linux/dayweaver}
span=${2:-60}
warmup=${DW_WARMUP:-15}
for tool in Xvfb openbox dbus-run-session; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "idle_cost.sh: $tool is missing (scripts/install-deps.sh test installs it)" >&2
    exit 1
  fi
done
if [ ! -x "$program" ]; then
  echo "idle_cost.sh: no program at $program (build it first)" >&2
  exit 1
fi

work=$(mktemp -d /tmp/dw-idle-cost-XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
mkdir -p "$work/home" "$work/run"
chmod 700 "$work/run"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" LANG=C.UTF-8 WORK="$work"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME WAYLAND_DISPLAY DAYWEAVER_LOG
if ! bwrap --ro-bind / / --unshare-user --unshare-pid true >/dev/null 2>&1; then
  export WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1
fi
openbox >/dev/null 2>&1 &
pids+=($!)
args=(--minimized)
[ "${DW_SHOWN:-0}" = 1 ] && args=()

cat >"$work/measure.sh" <<'INNER'
set -eu
program=$1 span=$2 warmup=$3
shift 3
"$program" "$@" >/dev/null 2>&1 &
pid=$!
sleep "$warmup"
tick=$(getconf CLK_TCK)
# The process's own count includes the threads that ended meanwhile; each thread's, in
# nanoseconds, is read from its scheduler statistics.
cpu() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
threads() {
  for t in /proc/"$pid"/task/*; do
    printf '%s\t%s\t%s\n' "${t##*/}" "$(tr ' ' '_' <"$t/comm")" "$(cut -d' ' -f1 "$t/schedstat")"
  done 2>/dev/null
}
before=$(cpu)
threads >"$WORK/threads.before"
sleep "$span"
after=$(cpu)
threads >"$WORK/threads.after"
private_kb=$(awk '/^Private_(Clean|Dirty):/ {s += $2} END {print s}' "/proc/$pid/smaps_rollup")
total_ms=$(((after - before) * 1000 / tick))
echo "cpu_ms_per_minute=$((total_ms * 60 / span))"
echo "private_mb=$(awk -v k="$private_kb" 'BEGIN {printf "%.1f", k / 1024}')"
echo "load=$(cut -d' ' -f1-3 /proc/loadavg)"
echo "cpu ms by thread over ${span}s:"
awk -F'\t' -v total="$total_ms" 'NR == FNR {b[$1] = $3; next}
  {ms = ($3 - b[$1]) / 1e6; if (ms >= 0.5) printf "  %-7s %-16s %6.1f\n", $1, $2, ms; sum += ms}
  END {if (total > sum) printf "  %-7s %-16s %6.1f (threads that ended; 10 ms steps)\n", "-", "ended", total - sum}' \
  "$WORK/threads.before" "$WORK/threads.after" | sort -k3 -n -r
kill "$pid"
wait "$pid" 2>/dev/null || true
INNER
dbus-run-session -- bash "$work/measure.sh" "$program" "$span" "$warmup" "${args[@]}"
