#!/usr/bin/env bash
# Installs the Debian packages the build needs; does nothing when all are present.
# Usage: install-deps.sh [core|test|desktop|browser|all]
set -euo pipefail
what=${1:-all}

core_pkgs=(build-essential cmake pkg-config libsqlite3-dev nlohmann-json3-dev libfmt-dev libspdlog-dev
  libcurl4-openssl-dev uuid-dev libssl-dev zlib1g-dev libpcre2-dev)
test_pkgs=(libgtest-dev libgmock-dev libbenchmark-dev xvfb openbox xdotool dbus dbus-x11 x11-utils xterm)
# Only the browser session test needs them: scripts/browser-test.sh.
browser_pkgs=(chromium firefox-esr)
desktop_pkgs=(libgtk-3-dev libwebkit2gtk-4.1-dev libayatana-appindicator3-dev libkeybinder-3.0-dev
  libnotify-dev libx11-dev libx11-xcb-dev libxcb-screensaver0-dev libxcb-res0-dev libatspi2.0-dev at-spi2-core fonts-wqy-microhei
  xdg-utils)

pkgs=("${core_pkgs[@]}")
case "$what" in
  core) ;;
  test) pkgs+=("${test_pkgs[@]}" "${desktop_pkgs[@]}") ;;
  desktop) pkgs+=("${desktop_pkgs[@]}") ;;
  browser) pkgs+=("${test_pkgs[@]}" "${desktop_pkgs[@]}" "${browser_pkgs[@]}") ;;
  all) pkgs+=("${test_pkgs[@]}" "${desktop_pkgs[@]}" "${browser_pkgs[@]}") ;;
  *) echo "usage: $0 [core|test|desktop|browser|all]" >&2; exit 2 ;;
esac

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
# Another package manager at work (an update in the background, a second terminal) holds apt's
# locks: wait for it rather than fail. The lock time-out covers the install; the update of the
# package lists does not heed it, so that one is tried again while its lock is held.
wait_lock=(-o DPkg::Lock::Timeout=600)
echo "Installing ${missing[*]} (waiting up to 10 minutes for any other package manager)" >&2
for ((try = 1; ; try++)); do
  if out=$($sudo apt-get "${wait_lock[@]}" update -qq 2>&1); then
    [ -z "$out" ] || printf '%s\n' "$out" >&2
    break
  fi
  if [[ $out != *"Could not get lock"* || $try -ge 120 ]]; then
    printf '%s\n' "$out" >&2
    exit 1
  fi
  sleep 5
done
$sudo apt-get "${wait_lock[@]}" install -y -qq --no-install-recommends "${missing[@]}"
