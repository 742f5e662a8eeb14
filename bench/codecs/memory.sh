#!/usr/bin/env bash
# Peak memory and time of `daubery-cli info` and `daubery-cli convert` on large files, side by
# side with djpeg (and tiffinfo where installed). The start-up of the tool alone (`--help`) is
# printed too: a header read should add next to nothing to it, and a JPEG to PPM conversion
# about the image (6000 x 4000 RGB = 72 MB) and a few rows.
# Goals: info of a 70 MB file within a few MB of the start-up; convert within 1.2x djpeg's time,
# with output identical to djpeg's.
# Usage: bench/codecs/memory.sh [runs, default 5]
set -euo pipefail
cd "$(dirname "$0")/../.."
RUNS=${1:-5}
BUILD_DIR=${DAUBERY_BUILD_DIR:-build}
command -v djpeg >/dev/null || { echo "djpeg missing (libjpeg-turbo-progs)"; exit 1; }
command -v cjpeg >/dev/null || { echo "cjpeg missing (libjpeg-turbo-progs)"; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time missing (time)"; exit 1; }
cmake --build "$BUILD_DIR" -j4 --target daubery-cli >/dev/null
CLI="$BUILD_DIR/src/cli/daubery-cli"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# A 6000 x 4000 photo-like picture: smooth gradients with noise.
python3 - "$WORK/big.ppm" <<'PY'
import random, sys
w, h = 6000, 4000
rng = random.Random(1)
rnd = bytes(rng.getrandbits(8) for _ in range(w * 3 + 4096))
with open(sys.argv[1], "wb") as f:
    f.write(b"P6\n%d %d\n255\n" % (w, h))
    for y in range(h):
        o = (y * 37) % 4096
        row = bytearray(rnd[o:o + w * 3])
        for x in range(0, w * 3, 3):
            row[x] = (row[x] >> 3) + (x // 3 * 200 // w)
            row[x + 1] = (row[x + 1] >> 3) + (y * 200 // h)
            row[x + 2] = (row[x + 2] >> 3) + ((x // 3 + y) * 100 // (w + h))
        f.write(row)
PY
cjpeg -quality 90 "$WORK/big.ppm" >"$WORK/big.jpg"
for ext in tif png bmp tga; do "$CLI" convert "$WORK/big.ppm" "$WORK/big.$ext"; done

# median wall s, median cpu s, median peak KB of a command over RUNS runs. Measured through
# /usr/bin/time, which forks a small process: a peak read in a Python parent would count the
# parent's own memory too (the kernel carries the peak of the address space exec replaces, and
# Python spawns with vfork), about 14 MB before the tool maps anything.
measure() {
  local log
  log=$(mktemp)
  for _ in $(seq "$RUNS"); do
    /usr/bin/time -a -o "$log" -f "%e %U %S %M" "$@" >/dev/null 2>&1
  done
  python3 - "$log" <<'PY'
import sys
rows = [tuple(map(float, l.split())) for l in open(sys.argv[1]) if l.strip() and l[0].isdigit()]
wall = sorted(r[0] for r in rows); cpu = sorted(r[1] + r[2] for r in rows); peak = sorted(r[3] for r in rows)
m = len(rows) // 2
print(f"{wall[m]:.3f} s wall  {cpu[m]:.3f} s cpu  {peak[m] / 1024:.1f} MB peak")
PY
  rm -f "$log"
}

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-34s %s\n' "start-up (--help)" "$(measure "$CLI" --help)"
for f in big.tif big.jpg big.png big.bmp big.tga big.ppm; do
  printf '%-34s %s\n' "info $f ($(($(stat -c %s "$WORK/$f") / 1048576)) MB)" "$(measure "$CLI" info "$WORK/$f")"
done
command -v tiffinfo >/dev/null && printf '%-34s %s\n' "tiffinfo big.tif" "$(measure tiffinfo "$WORK/big.tif")"
printf '%-34s %s\n' "convert big.jpg big.ppm" "$(measure "$CLI" convert "$WORK/big.jpg" "$WORK/ours.ppm")"
printf '%-34s %s\n' "convert big.png big.ppm" "$(measure "$CLI" convert "$WORK/big.png" "$WORK/png.ppm")"
printf '%-34s %s\n' "djpeg -ppm big.jpg" "$(measure djpeg -ppm -outfile "$WORK/djpeg.ppm" "$WORK/big.jpg")"
cmp -s "$WORK/ours.ppm" "$WORK/djpeg.ppm" && echo "convert output is identical to djpeg's" || echo "convert output DIFFERS from djpeg's"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
