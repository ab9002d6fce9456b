#!/usr/bin/env bash
# Runs the desktop session test on a private X server (Xvfb) with a window manager (openbox) and
# a session bus (dbus-run-session), in a temporary HOME. Everything started here is stopped at
# the end, also on failure. Exit 77 (skipped) when Xvfb is not installed.
# Usage: run_session.sh TEST_BINARY PROGRAM
set -u
test_bin=$1
program=$2

if ! command -v Xvfb >/dev/null 2>&1; then
  echo "SKIPPED: Xvfb is not installed; the desktop session test needs it (apt-get install xvfb)"
  exit 77
fi
for tool in openbox dbus-run-session xdotool xterm; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "FAILED: $tool is missing (scripts/install-deps.sh test installs it)" >&2
    exit 1
  fi
done

work=$(mktemp -d /tmp/dw-desktop-XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null
  done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Xvfb picks a free display number itself and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
if [ ! -s "$work/display" ]; then
  echo "FAILED: Xvfb did not start" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$work/display")"

source "$(dirname "$0")/private_session_env.sh"
private_session_env "$work"
export NO_AT_BRIDGE=1

openbox >"$work/openbox.log" 2>&1 &
pids+=($!)

export DW_DESKTOP_PROGRAM="$program" DW_DESKTOP_WORK="$work"
dbus-run-session -- "$test_bin" 2>&1
