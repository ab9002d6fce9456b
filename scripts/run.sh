#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it on the user's desktop. On a machine
# without a display it starts it on a private X server (Xvfb) with a window manager and a
# session bus, and stops those again when the program ends.
set -euo pipefail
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

for tool in Xvfb openbox dbus-run-session; do
  command -v "$tool" >/dev/null 2>&1 || { ./scripts/install-deps.sh test; break; }
done
work=$(mktemp -d /tmp/dayweaver-display-XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
if [ ! -s "$work/display" ]; then
  echo "run.sh: Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$work/display")"
openbox >/dev/null 2>&1 &
pids+=($!)
echo "run.sh: no display here; running on Xvfb $DISPLAY with openbox (Ctrl+C quits)"
dbus-run-session -- "$exe" "$@"
