#!/usr/bin/env bash
# Configures and builds Daubery in release mode into build/ (or $DAUBERY_BUILD_DIR).
# Arguments are the targets to build (all when none are given).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${DAUBERY_BUILD_DIR:-build}
JOBS=$(nproc 2>/dev/null || echo 2)
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
if [ $# -gt 0 ]; then
  cmake --build "$BUILD_DIR" -j "$JOBS" --target "$@"
else
  cmake --build "$BUILD_DIR" -j "$JOBS"
fi
