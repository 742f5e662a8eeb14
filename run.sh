#!/usr/bin/env bash
# Installs what is missing, builds Daubery in release mode and starts it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh daubery
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Daubery is built, but no display was found (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
  echo "Start it on a desktop, or without one under a virtual display:" >&2
  echo "  xvfb-run -a ${PWD}/build/src/app/daubery" >&2
  exit 1
fi
exec "${DAUBERY_BUILD_DIR:-build}/src/app/daubery" "$@"
