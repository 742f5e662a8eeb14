#!/usr/bin/env bash
# Replays the committed fuzz corpus of every image reader, and runs the engine's reader tests,
# in a build with AddressSanitizer and UndefinedBehaviorSanitizer (build-sanitize/).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${DAUBERY_SANITIZE_BUILD_DIR:-build-sanitize}
JOBS=$(nproc 2>/dev/null || echo 2)
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDAUBERY_SANITIZE=ON \
  -DDAUBERY_BUILD_BENCH=OFF >/dev/null
fuzzers=$(cd fuzz/corpus && printf 'fuzz_%s ' *)
cmake --build "$BUILD_DIR" -j "$JOBS" --target $fuzzers test_imaging_core test_imaging_codecs
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
cd "$BUILD_DIR"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$JOBS" -R '^(fuzz_replay_|Parallel|TaskGroup|Bitmap|Codec|Png|Jpeg|Bmp|Gif|Tiff|RoundTrip|ReadOnly|MultiImage)'
