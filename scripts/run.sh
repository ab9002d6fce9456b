#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it on the user's desktop. On a machine
# without a display it starts it on a private X server (Xvfb) with a window manager and a
# session bus, and stops those again when the program ends. Ended itself (HUP, INT or TERM, to
# run.sh or its process group) it closes the program normally first, then stops them.
set -euo pipefail
# A relative XDG base folder is invalid and ignored: none reaches the program, the session bus or
# what they start, which would otherwise write below the current folder.
for var in XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME XDG_STATE_HOME XDG_RUNTIME_DIR; do
  if [[ ${!var-/} != /* ]]; then unset "$var"; fi
done
for var in XDG_DATA_DIRS XDG_CONFIG_DIRS; do
  [ -n "${!var+x}" ] || continue
  kept=""
  IFS=: read -ra entries <<<"${!var}"
  for entry in "${entries[@]}"; do
    if [[ $entry == /* ]]; then kept+=${kept:+:}$entry; fi
  done
  if [ -n "$kept" ]; then export "$var=$kept"; else unset "$var"; fi
done
cd "$(dirname "$0")/.."
./scripts/install-deps.sh desktop
build=${DW_BUILD_DIR:-build}
cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" --target dayweaver dayweaver-page-address
exe="$build/src/platform/linux/dayweaver"

if [[ "${XDG_STATE_HOME:-}" == /* ]]; then
  logs="$XDG_STATE_HOME/dayweaver"
elif [ -n "${HOME+x}" ]; then
  logs="$HOME/.local/state/dayweaver"
else
  logs=/tmp/dayweaver-logs
fi
if [[ "${XDG_DATA_HOME:-}" == /* ]]; then
  data="$XDG_DATA_HOME/com.dayweaver.desktop"
else
  data="${HOME:-~}/.local/share/com.dayweaver.desktop"
fi
echo "run.sh: database $data/dayweaver.db"
echo "run.sh: log $logs/dayweaver.log (exit markers beside it)"

# A desktop session, X11 or Wayland with Xwayland: the program runs there.
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$exe" "$@"
fi

for tool in Xvfb openbox dbus-daemon; do
  command -v "$tool" >/dev/null 2>&1 || { ./scripts/install-deps.sh test; break; }
done
work=$(mktemp -d /tmp/dayweaver-display-XXXXXX)
# Each process started here leads a session of its own, so a signal to run.sh's process group
# (Ctrl+C, a closed terminal) reaches run.sh alone: a dbus-daemon would take SIGHUP as "reload",
# and the program must close while its display is still there.
program="" openbox="" xvfb="" bus=""
# True once no process is left in process group $1, waiting up to $2 tenths of a second.
group_gone() {
  for _ in $(seq "$2"); do
    kill -0 -- "-$1" 2>/dev/null || return 0
    sleep 0.1
  done
  return 1
}
stop_group() {
  [ -n "$1" ] || return 0
  kill -TERM -- "-$1" 2>/dev/null || return 0
  group_gone "$1" 50 || kill -KILL -- "-$1" 2>/dev/null || true
}
stop_all() {
  # A second signal (a closed terminal after Ctrl+C) must not cut this short.
  trap '' HUP INT TERM
  if [ -n "$program" ]; then
    # The program takes SIGTERM as a normal close; the page's processes end with it.
    kill -TERM "$program" 2>/dev/null || true
    group_gone "$program" 300 || kill -KILL -- "-$program" 2>/dev/null || true
  fi
  stop_group "$openbox"
  stop_group "$xvfb"
  stop_group "$bus"
  rm -rf "$work"
}
trap stop_all EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

setsid Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
if [ ! -s "$work/display" ]; then
  echo "run.sh: Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$work/display")"
setsid openbox >/dev/null 2>&1 &
openbox=$!
# Forks once the bus is ready, into a session of its own, where the accessibility bus it starts
# stays too; prints its address, then its pid.
bus_info=$(dbus-daemon --session --fork --print-address=1 --print-pid=1)
bus=${bus_info##*$'\n'}
export DBUS_SESSION_BUS_ADDRESS=${bus_info%%$'\n'*}
echo "run.sh: no display here; running on Xvfb $DISPLAY with openbox (Ctrl+C quits)"
setsid "$exe" "$@" &
program=$!
wait "$program"
