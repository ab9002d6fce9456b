# Sourced by the desktop tests' scripts. private_session_env DIR: a private HOME and runtime folder
# below DIR, none of the caller's XDG folders, session bus or log settings, and WebKit's sandbox
# off where it cannot run.
private_session_env() {
  mkdir -p "$1/home" "$1/run"
  chmod 700 "$1/run"
  export HOME="$1/home" XDG_RUNTIME_DIR="$1/run" LANG=C.UTF-8
  unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME WAYLAND_DISPLAY
  unset XDG_SESSION_TYPE DBUS_SESSION_BUS_ADDRESS DAYWEAVER_LOG
  # WebKit's sandbox needs user namespaces, which containers (CI as root) often refuse.
  if ! bwrap --ro-bind / / --unshare-user --unshare-pid true >/dev/null 2>&1; then
    export WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1
  fi
}
