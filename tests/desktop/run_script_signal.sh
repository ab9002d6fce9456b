#!/usr/bin/env bash
# Starts scripts/run.sh without a display in a session of its own, waits for the main window,
# sends SIGNAL to run.sh alone ("process") or to its whole process group ("group"), and checks
# that the program closed normally (its exit marker is not "running") and that no process started
# by run.sh is left, nor any file below the folder it was started from or the checkout. A private
# HOME, with the XDG base folders given as relative values; exit 77 (skipped) without Xvfb.
# Usage: run_script_signal.sh SIGNAL process|group
set -u
signal=$1
target=$2
repo=$(cd "$(dirname "$0")/../.." && pwd)

for tool in Xvfb openbox dbus-daemon xdotool setsid; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIPPED: $tool is not installed"
    exit 77
  fi
done

work=$(mktemp -d /tmp/dw-run-script-XXXXXX)
# Every process started by run.sh inherits this value, wherever it moves in the process tree.
token="DW_RUN_SCRIPT_CHECK=$work"
left_behind() {
  local environ
  for environ in /proc/[0-9]*/environ; do
    if tr '\0' '\n' 2>/dev/null <"$environ" | grep -qxF "$token"; then
      environ=${environ#/proc/}
      echo "${environ%/environ}"
    fi
  done
}
run_pid=""
relative=""
cleanup() {
  [ -z "$run_pid" ] || kill -KILL -- "-$run_pid" 2>/dev/null
  for pid in $(left_behind); do kill -KILL "$pid" 2>/dev/null; done
  rm -rf "$work"
  [ -z "$relative" ] || rm -rf "${repo:?}/$relative"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*" >&2
  echo "--- run.sh's output:" >&2
  cat "$work/out" >&2
  exit 1
}

source "$repo/tests/desktop/private_session_env.sh"
private_session_env "$work"
unset DISPLAY NO_AT_BRIDGE
marker="$HOME/.local/state/dayweaver/last-exit.json"

# Relative XDG values are invalid: nothing may land below the folder run.sh was started from, or
# below the checkout, where run.sh runs the program.
relative="dw-relative-$$"
mkdir "$work/here"
cd "$work/here" || fail "no folder to start from"
relative_xdg=("XDG_DATA_HOME=$relative/data" "XDG_CACHE_HOME=$relative/cache"
  "XDG_CONFIG_HOME=$relative/config" "XDG_STATE_HOME=$relative/state"
  "XDG_RUNTIME_DIR=$relative/run")

# Not a process group leader here, so setsid does not fork: $! is run.sh, and its process group.
# A command started with & ignores SIGINT, unlike one started from a terminal: undo that.
env --default-signal=INT "$token" "${relative_xdg[@]}" setsid "$repo/scripts/run.sh" </dev/null \
  >"$work/out" 2>&1 &
run_pid=$!

display=""
for _ in $(seq 3000); do
  display=$(sed -n 's/.*running on Xvfb \(:[0-9]*\) .*/\1/p' "$work/out")
  [ -n "$display" ] && break
  kill -0 "$run_pid" 2>/dev/null || fail "run.sh ended before it started the display"
  sleep 0.1
done
[ -n "$display" ] || fail "no display after 300 s"
# A search dies on an X error when a window goes away while it walks the window tree (the web
# view's processes make and drop windows during the start): only the deadline is a verdict. The
# stand-in xdotool fails the first two searches so, which the wait must get past.
export DW_XDOTOOL_SEARCHES="$work/xdotool-searches"
shown=""
for ((deadline = SECONDS + 120; SECONDS < deadline; )); do
  if DISPLAY=$display PATH="$repo/tests/desktop/failing_xdotool:$PATH" \
    xdotool search --onlyvisible --name '^Dayweaver$' >/dev/null 2>&1; then
    shown=yes
    break
  fi
  sleep 0.2
done
[ -n "$shown" ] || fail "the main window did not appear"
[ "$(cat "$DW_XDOTOOL_SEARCHES")" -gt 2 ] || fail "the window was found without the stand-in xdotool"
grep -q '"status": *"running"' "$marker" || fail "no \"running\" marker at $marker"

if [ "$target" = group ]; then
  kill -s "$signal" -- "-$run_pid"
else
  kill -s "$signal" "$run_pid"
fi
# run.sh has a deadline for every process it stops; this one only keeps a broken run from
# hanging the suite.
for _ in $(seq 1200); do
  kill -0 "$run_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$run_pid" 2>/dev/null && fail "run.sh did not end within 120 s of SIG$signal"
wait "$run_pid"
run_pid=""

left=$(left_behind)
if [ -n "$left" ]; then
  ps -o pid,pgid,sid,args -p "$(paste -sd, <<<"$left")" >&2
  fail "processes started by run.sh are left after SIG$signal to the $target"
fi
if grep -q '"status": *"running"' "$marker"; then
  cat "$marker" >&2
  fail "the exit marker still says \"running\" after SIG$signal to the $target"
fi
[ -z "$(ls -A "$work/here")" ] || fail "files below the folder run.sh was started from: $(ls -A "$work/here")"
[ ! -e "$repo/$relative" ] || fail "files below the checkout: $(find "$repo/$relative" | head)"
echo "SIG$signal to the $target: the program closed normally and nothing is left"
