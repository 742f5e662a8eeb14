#!/usr/bin/env bash
# Starts the real program with an image on a virtual X display with an accessibility bus, and
# drives it through that bus by the captions a user sees, up to closing the window with the
# questions about unsaved work answered. Without a virtual X server or an accessibility bus the
# test is skipped (exit 77); without xdotool only the pointer journey is. Under CI (CI set) a
# missing tool fails the test, since CI installs them all.
set -euo pipefail
unset QT_QPA_PLATFORM
BIN=${1:?path to daubery}
HERE=$(cd "$(dirname "$0")" && pwd)
for tool in xvfb-run dbus-run-session /usr/libexec/at-spi-bus-launcher; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is not installed"
    [ -n "${CI:-}" ] && exit 1
    exit 77
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A small 24-bit BMP written byte by byte.
/usr/bin/python3 - "$work/sample.bmp" <<'PY'
import struct, sys
w, h = 64, 48
row = bytes(b for x in range(w) for b in (x * 4, 128, 255 - x * 4))
pad = (4 - len(row) % 4) % 4
data = b"".join(row + b"\0" * pad for _ in range(h))
header = b"BM" + struct.pack("<IHHI", 54 + len(data), 0, 0, 54)
info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
open(sys.argv[1], "wb").write(header + info + data)
PY
export XDG_CONFIG_HOME="$work/config" HOME="$work"
xvfb-run -a -s "-screen 0 1600x900x24" dbus-run-session -- bash -c '
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  sleep 0.5
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$0" "$1" >/dev/null 2>&1 &
  pid=$!
  status=0
  /usr/bin/python3 "$2" "$1" "$pid" || status=$?
  kill $pid 2>/dev/null || true
  exit $status
' "$BIN" "$work/sample.bmp" "$HERE/drive_by_captions.py"
