#!/usr/bin/env bash
# Starts the real program on a virtual X display and checks that its main window, captioned
# "Daubery", appears.
set -euo pipefail
unset QT_QPA_PLATFORM
BIN=${1:?path to daubery}
xvfb-run -a -s "-screen 0 1600x900x24" bash -c '
  export XDG_CONFIG_HOME=$(mktemp -d) && export XDG_STATE_HOME="$XDG_CONFIG_HOME"
  "$0" &
  pid=$!
  for i in $(seq 1 100); do
    if xwininfo -root -tree 2>/dev/null | grep -q "\"Daubery\""; then
      echo "window appeared"
      kill $pid
      exit 0
    fi
    sleep 0.1
  done
  kill $pid 2>/dev/null || true
  echo "no window captioned Daubery appeared" >&2
  exit 1
' "$BIN"
