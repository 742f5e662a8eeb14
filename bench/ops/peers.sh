#!/usr/bin/env bash
# Times histogram equalisation and radius-1 unsharp masking of the same 6000 x 4000 RGB photo in
# this program (bench_ops, one thread) and in other image libraries (one thread each), side by
# side in one run. File reading and writing of the command-line tools is measured separately
# (a plain copy) and subtracted, so every figure is the operation alone.
#
#   bench/ops/peers.sh [build-dir]      (default: build)
# Needs: python3-pil, libvips-tools, graphicsmagick, imagemagick (Debian packages).
set -euo pipefail
BUILD=${1:-build}
BENCH="$BUILD/bench/ops/bench_ops"
[ -x "$BENCH" ] || { echo "build the bench_ops target first ($BENCH not found)" >&2; exit 1; }
TMP=$(mktemp -d /dev/shm/daubery-peers.XXXXXX 2>/dev/null || mktemp -d)
trap 'rm -rf "$TMP"' EXIT
IMG="$TMP/photo.ppm"
"$BENCH" --write-photo="$IMG"
REPS=${REPS:-3}
IM=/usr/bin/convert-im6.q16

# Best wall time in milliseconds of REPS runs of a command.
best() {
  local best=999999999 t0 t1 ms
  for _ in $(seq "$REPS"); do
    t0=$(date +%s%N); "$@" >/dev/null 2>&1; t1=$(date +%s%N)
    ms=$(( (t1 - t0) / 1000000 )); [ "$ms" -lt "$best" ] && best=$ms
  done
  echo "$best"
}
net() { echo $(( $1 > $2 ? $1 - $2 : 0 )); }

echo "== this program (1 thread, 8 threads)"
"$BENCH" --benchmark_filter='BM_(HistAutoEqualize|AutoSharp)/' --benchmark_min_time=1 2>/dev/null | grep BM_

echo "== Pillow (in process, single-threaded)"
/usr/bin/python3 - "$IMG" "$REPS" <<'PY'
import sys, time
from PIL import Image, ImageOps, ImageFilter
img = Image.open(sys.argv[1]); img.load()
reps = int(sys.argv[2])
def best(f):
    b = 1e9
    for _ in range(reps):
        t = time.perf_counter(); f(); b = min(b, time.perf_counter() - t)
    return b * 1000
print("equalize      %6.0f ms" % best(lambda: ImageOps.equalize(img)))
print("unsharp r=1   %6.0f ms" % best(lambda: img.filter(ImageFilter.UnsharpMask(radius=1, percent=68, threshold=2))))
PY

echo "== libvips (VIPS_CONCURRENCY=1, operation minus a plain copy)"
export VIPS_CONCURRENCY=1
vips copy "$IMG" "$TMP/in.v"
base=$(best vips copy "$TMP/in.v" "$TMP/out.v")
eq=$(best vips hist_equal "$TMP/in.v" "$TMP/out.v")
sh=$(best vips sharpen "$TMP/in.v" "$TMP/out.v" --sigma 1)
echo "hist_equal    $(net "$eq" "$base") ms   (gross $eq, copy $base)"
echo "sharpen s=1   $(net "$sh" "$base") ms   (gross $sh, copy $base)"

echo "== GraphicsMagick (one thread, operation minus a plain copy)"
export OMP_NUM_THREADS=1
base=$(best gm convert -limit threads 1 "$IMG" "$TMP/out.ppm")
eq=$(best gm convert -limit threads 1 "$IMG" -equalize "$TMP/out.ppm")
sh=$(best gm convert -limit threads 1 "$IMG" -unsharp 0x1 "$TMP/out.ppm")
echo "equalize      $(net "$eq" "$base") ms   (gross $eq, copy $base)"
echo "unsharp 0x1   $(net "$sh" "$base") ms   (gross $sh, copy $base)"

echo "== ImageMagick 6 (one thread, operation minus a plain copy)"
base=$(best "$IM" -limit thread 1 "$IMG" "$TMP/out.ppm")
eq=$(best "$IM" -limit thread 1 "$IMG" -equalize "$TMP/out.ppm")
sh=$(best "$IM" -limit thread 1 "$IMG" -unsharp 0x1 "$TMP/out.ppm")
echo "equalize      $(net "$eq" "$base") ms   (gross $eq, copy $base)"
echo "unsharp 0x1   $(net "$sh" "$base") ms   (gross $sh, copy $base)"
