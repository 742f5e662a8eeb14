#!/usr/bin/env bash
# Times this program's resampler (bench_resample: every filter, one thread and all) beside the
# resamplers of other image libraries on the same 6000 x 4000 RGB image, down to 1500 x 1000 and
# up to 12000 x 8000, in one run. The command-line peers are timed as whole runs less a plain
# copy of the same file (so the figure is the resize alone); Pillow is timed in process.
#
#   bench/resample/peers.sh [build-dir]      (REPS=n runs, median kept, default 3)
# Needs: python3-pil, libvips-tools, graphicsmagick, imagemagick (Debian packages).
set -euo pipefail
BUILD=${1:-build}
BENCH="$BUILD/bench/resample/bench_resample"
[ -x "$BENCH" ] || { echo "build the bench_resample target first ($BENCH not found)" >&2; exit 1; }
TMP=$(mktemp -d /dev/shm/daubery-resample.XXXXXX 2>/dev/null || mktemp -d)
trap 'rm -rf "$TMP"' EXIT
IMG="$TMP/photo.ppm"
"$BENCH" --write-photo="$IMG"
REPS=${REPS:-3}
IM=/usr/bin/convert-im6.q16
vips copy "$IMG" "$TMP/in.v"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"

# Median wall time in milliseconds of REPS runs of a command.
median() {
  local t0 t1 all=()
  for _ in $(seq "$REPS"); do
    t0=$(date +%s%N); "$@" >/dev/null 2>&1 || { echo "failed"; return; }; t1=$(date +%s%N)
    all+=($(( (t1 - t0) / 1000000 )))
  done
  printf '%s\n' "${all[@]}" | sort -n | sed -n "$(( (REPS + 1) / 2 ))p"
}
net() { [ "$1" = failed ] && { echo "-"; return; }; echo $(( $1 > $2 ? $1 - $2 : 0 )); }

echo "== this program (in process)"
"$BENCH" --reps="$REPS"

for threads in 1 all; do
  if [ "$threads" = 1 ]; then vt=1; gt="-limit threads 1"; it="-limit thread 1"; else vt=$(nproc); gt=""; it=""; fi
  export VIPS_CONCURRENCY=$vt
  vbase=$(median vips copy "$TMP/in.v" "$TMP/out.v")
  gbase=$(median gm convert $gt "$IMG" "$TMP/out.ppm")
  ibase=$(median "$IM" $it "$IMG" "$TMP/out.ppm")
  echo "== peers, threads: $threads (milliseconds, wall, less the copy)"
  printf '%-22s %10s %10s\n' "peer / filter" "down" "up"
  for k in nearest:Point:nearest linear:Triangle:linear cubic:Mitchell:mitchell lanczos3:Lanczos:lanczos3; do
    IFS=: read -r vk mk _ <<<"$k"
    vd=$(net "$(median vips resize "$TMP/in.v" "$TMP/out.v" 0.25 --kernel "$vk")" "$vbase")
    vu=$(net "$(median vips resize "$TMP/in.v" "$TMP/out.v" 2 --kernel "$vk")" "$vbase")
    printf '%-22s %10s %10s\n' "vips $vk" "$vd" "$vu"
    gd=$(net "$(median gm convert $gt "$IMG" -filter "$mk" -resize '1500x1000!' "$TMP/out.ppm")" "$gbase")
    gu=$(net "$(median gm convert $gt "$IMG" -filter "$mk" -resize '12000x8000!' "$TMP/out.ppm")" "$gbase")
    printf '%-22s %10s %10s\n' "GraphicsMagick $mk" "$gd" "$gu"
    id=$(net "$(median "$IM" $it "$IMG" -filter "$mk" -resize '1500x1000!' "$TMP/out.ppm")" "$ibase")
    iu=$(net "$(median "$IM" $it "$IMG" -filter "$mk" -resize '12000x8000!' "$TMP/out.ppm")" "$ibase")
    printf '%-22s %10s %10s\n' "ImageMagick $mk" "$id" "$iu"
  done
  vt1=$(median vipsthumbnail "$TMP/in.v" -s 1500x1000 -o "$TMP/thumb.v")
  printf '%-22s %10s\n' "vipsthumbnail (whole)" "$vt1"
done

echo "== Pillow (in process, single-threaded, milliseconds)"
/usr/bin/python3 - "$IMG" "$REPS" <<'PY'
import sys, time, statistics
from PIL import Image
img = Image.open(sys.argv[1]); img.load()
reps = int(sys.argv[2])
def med(f):
    t = []
    for _ in range(reps):
        a = time.perf_counter(); f(); t.append(time.perf_counter() - a)
    return statistics.median(t) * 1000
for name, flt in [("nearest", Image.NEAREST), ("bilinear", Image.BILINEAR), ("hamming", Image.HAMMING),
                  ("bicubic", Image.BICUBIC), ("lanczos", Image.LANCZOS)]:
    d = med(lambda: img.resize((1500, 1000), flt))
    u = med(lambda: img.resize((12000, 8000), flt))
    print(f"Pillow {name:<15} {d:10.0f} {u:10.0f}")
PY
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
