#!/usr/bin/env bash
# Measures the desktop program on a private X server: the probes' CPU per sampling pass, and the
# program's CPU and resident memory after a minute of tracking an xterm.
# Usage: bench/desktop_probes/measure.sh [build-dir]   (built with -DDW_BUILD_BENCH=ON)
set -euo pipefail
build=$(realpath "${1:-${DW_BUILD_DIR:-build}}")
program="$build/src/platform/linux/dayweaver"
probes="$build/src/platform/linux/dw_bench_desktop_probes"
[ -x "$program" ] && [ -x "$probes" ] || { echo "build dayweaver and dw_bench_desktop_probes first" >&2; exit 1; }

work=$(mktemp -d /tmp/dw-measure-XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  sleep 1
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
mkdir -p "$work/home" "$work/run" && chmod 700 "$work/run"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" NO_AT_BRIDGE=1
unset WAYLAND_DISPLAY XDG_SESSION_TYPE XDG_DATA_HOME XDG_CONFIG_HOME DAYWEAVER_LOG
bwrap --ro-bind / / --unshare-user --unshare-pid true >/dev/null 2>&1 ||
  export WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 0.5

xterm -title measured -e sleep 600 >/dev/null 2>&1 &
pids+=($!)
sleep 1
echo "== probes alone (an xterm in front)"
"$probes" 5000

# Resident memory of a process and everything it started, in KiB.
tree_rss() {
  local total=0 pid
  for pid in $(tree_pids "$1"); do
    total=$((total + $(awk '/^VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)))
  done
  echo "$total"
}
tree_pids() {
  echo "$1"
  local child
  for child in $(cat /proc/"$1"/task/*/children 2>/dev/null); do tree_pids "$child"; done
}
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

echo "== the program, tracking for a minute"
dbus-run-session -- "$program" >"$work/program.log" 2>&1 &
session=$!
for _ in $(seq 100); do
  pid=$(pgrep -n -f "^$program\$" || true)
  [ -n "$pid" ] && grep -q "后台追踪循环已启动" "$HOME/.local/state/dayweaver/dayweaver.log" 2>/dev/null && break
  sleep 0.2
done
# A search dies on an X error when a window goes away while it walks the window tree: ask again.
for _ in $(seq 50); do
  xdotool search --name '^measured$' windowactivate >/dev/null 2>&1 && break
  sleep 0.2
done
start_ticks=$(cpu_ticks "$pid")
sleep "${DW_MEASURE_SECONDS:-60}"
end_ticks=$(cpu_ticks "$pid")
hz=$(getconf CLK_TCK)
echo "program pid $pid"
echo "cpu over ${DW_MEASURE_SECONDS:-60} s (program process): $(( (end_ticks - start_ticks) * 1000 / hz )) ms, $(( (end_ticks - start_ticks) * 2000000 / hz / ${DW_MEASURE_SECONDS:-60} )) us per 2-second pass"
echo "resident: program $(awk '/^VmRSS/ {print $2}' /proc/$pid/status) KiB, with its web processes $(tree_rss "$pid") KiB"
for p in $(tree_pids "$pid"); do
  echo "  $(tr '\0' ' ' </proc/"$p"/cmdline | cut -c1-60): $(awk '/^Rss(Anon|File|Shmem)/ {printf "%s %s KiB  ", $1, $2}' /proc/"$p"/status)"
done
# An orderly exit; the session bus goes with it.
kill "$pid"
wait "$session" || true
