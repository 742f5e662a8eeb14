#!/usr/bin/env bash
# Times our JPEG and PNG codecs against djpeg and Pillow on the same 6000 x 4000 photo-like image
# and prints the ratios side by side. Goals: JPEG q90 decode within 1.1x of djpeg; PNG decode at
# most 0.8x of Pillow's time; PNG encode faster than Pillow with a file no larger.
# Usage: bench/codecs/compare.sh [runs, default 5]
set -euo pipefail
cd "$(dirname "$0")/../.."
RUNS=${1:-5}
BUILD_DIR=${DAUBERY_BUILD_DIR:-build}
command -v djpeg >/dev/null || { echo "djpeg missing (libjpeg-turbo-progs)"; exit 1; }
# Pillow from the Debian package lives with the system interpreter.
PY=python3
for cand in /usr/bin/python3 python3; do
  if "$cand" -c "import PIL" 2>/dev/null; then PY=$cand; break; fi
done
"$PY" -c "import PIL" 2>/dev/null || { echo "Pillow missing (python3-pil)"; exit 1; }
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD_DIR" -j4 --target bench_codecs >/dev/null
BENCH="$BUILD_DIR/bench/codecs/bench_codecs"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
"$BENCH" make "$WORK"

median_of() {  # command... : median wall time over RUNS runs
  "$PY" - "$RUNS" "$@" <<'PY'
import subprocess, sys, time
runs = int(sys.argv[1]); cmd = sys.argv[2:]
t = []
for _ in range(runs):
    s = time.perf_counter(); subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL); t.append(time.perf_counter() - s)
t.sort(); print(f"{t[len(t)//2]:.4f}")
PY
}

ours_jpeg=$("$BENCH" decode "$WORK/photo_q90.jpg" "$RUNS")
djpeg_t=$(median_of djpeg -outfile /dev/null "$WORK/photo_q90.jpg")

read -r pil_dec pil_enc pil_size <<<"$("$PY" - "$WORK" "$RUNS" <<'PY'
import io, sys, time
from PIL import Image
d, runs = sys.argv[1], int(sys.argv[2])
dec = []
for _ in range(runs):
    s = time.perf_counter(); im = Image.open(d + "/photo.png"); im.load(); dec.append(time.perf_counter() - s)
src = Image.open(d + "/photo.ppm"); src.load()
enc = []
for _ in range(runs):
    s = time.perf_counter(); src.save(d + "/pillow.png"); enc.append(time.perf_counter() - s)
import os
dec.sort(); enc.sort()
print(f"{dec[len(dec)//2]:.4f} {enc[len(enc)//2]:.4f} {os.path.getsize(d + '/pillow.png')}")
PY
)"
ours_png_dec=$("$BENCH" decode "$WORK/photo.png" "$RUNS")
ours_png_enc=$("$BENCH" encode-png "$WORK/photo.ppm" "$RUNS" "$WORK/ours.png")
ours_size=$(stat -c %s "$WORK/ours.png")

"$PY" - "$ours_jpeg" "$djpeg_t" "$ours_png_dec" "$pil_dec" "$ours_png_enc" "$pil_enc" "$ours_size" "$pil_size" <<'PY'
import sys
oj, dj, opd, ppd, ope, ppe, os_, ps = map(float, sys.argv[1:])
rows = [
    ("JPEG q90 decode", oj, "djpeg", dj, oj / dj, "<= 1.10"),
    ("PNG decode", opd, "Pillow", ppd, opd / ppd, "<= 0.80"),
    ("PNG encode (default)", ope, "Pillow", ppe, ope / ppe, "<  1.00"),
]
print("6000 x 4000 photo-like image, median times in seconds")
print(f"{'work':<22}{'ours':>9}  {'peer':<7}{'peer time':>10}{'ratio':>8}  goal")
for name, o, peer, p, r, goal in rows:
    print(f"{name:<22}{o:>9.3f}  {peer:<7}{p:>10.3f}{r:>8.2f}  {goal}")
print(f"{'PNG size (bytes)':<22}{int(os_):>9}  {'Pillow':<7}{int(ps):>10}{os_ / ps:>8.3f}  <= 1.000")
PY
