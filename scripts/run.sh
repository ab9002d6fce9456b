#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh desktop
build=${DW_BUILD_DIR:-build}
cmake -S . -B "$build" >/dev/null
if cmake --build "$build" --target help | grep -Eq '(^|\.\.\. )dayweaver(:| |$)'; then
  cmake --build "$build" -j"$(nproc)" --target dayweaver
  exe=$(find "$build/src" -type f -name dayweaver -perm -u+x -print -quit)
  exec "$exe" "$@"
fi
# Without the desktop executable: the command driver over the same data, requests on stdin.
cmake --build "$build" -j"$(nproc)" --target dayweaver-invoke
echo "run.sh: no desktop executable in this build; running dayweaver-invoke (JSON requests on stdin)" >&2
exec "$build/tools/dayweaver-invoke/dayweaver-invoke" \
  --data-dir "${XDG_DATA_HOME:-$HOME/.local/share}/com.dayweaver.desktop"
