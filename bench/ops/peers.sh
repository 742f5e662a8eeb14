#!/usr/bin/env bash
# Times operations of this program (bench_ops, one thread and eight) and the nearest operation of
# other image libraries (one thread each) on the same 6000 x 4000 RGB photo (the deskew rows: the
# same skewed A4 page), side by side in one run. File reading and writing of the command-line
# tools is measured with a plain copy and subtracted, so every figure is the operation alone.
#
#   bench/ops/peers.sh [build-dir]      (default: build; REPS=n runs, best kept, default 2)
# Needs: python3-pil, libvips-tools, graphicsmagick, imagemagick (Debian packages).
set -euo pipefail
BUILD=${1:-build}
BENCH="$BUILD/bench/ops/bench_ops"
[ -x "$BENCH" ] || { echo "build the bench_ops target first ($BENCH not found)" >&2; exit 1; }
TMP=$(mktemp -d /dev/shm/daubery-peers.XXXXXX 2>/dev/null || mktemp -d)
trap 'rm -rf "$TMP"' EXIT
IMG="$TMP/photo.ppm"
PAGE="$TMP/page.ppm"
"$BENCH" --write-photo="$IMG"
"$BENCH" --write-page="$PAGE"
REPS=${REPS:-2}
IM=/usr/bin/convert-im6.q16
export VIPS_CONCURRENCY=1 OMP_NUM_THREADS=1
vips copy "$IMG" "$TMP/in.v"

# Best wall time in milliseconds of REPS runs of a command.
best() {
  local best=999999999 t0 t1 ms
  for _ in $(seq "$REPS"); do
    t0=$(date +%s%N); "$@" >/dev/null 2>&1 || { echo "failed"; return; }; t1=$(date +%s%N)
    ms=$(( (t1 - t0) / 1000000 )); [ "$ms" -lt "$best" ] && best=$ms
  done
  echo "$best"
}
vipsBase=$(best vips copy "$TMP/in.v" "$TMP/out.v")
gmBase=$(best gm convert -limit threads 1 "$IMG" "$TMP/out.ppm")
imBase=$(best "$IM" -limit thread 1 "$IMG" "$TMP/out.ppm")
gmPageBase=$(best gm convert -limit threads 1 "$PAGE" "$TMP/out.ppm")
imPageBase=$(best "$IM" -limit thread 1 "$PAGE" "$TMP/out.ppm")
net() { [ "$1" = failed ] && { echo "-"; return; }; echo $(( $1 > $2 ? $1 - $2 : 0 )); }
vipsOp() { [ -z "$1" ] && { echo "-"; return; }; net "$(best vips $1 "$TMP/in.v" "$TMP/out.v" ${2:-})" "$vipsBase"; }
gmOp() { [ -z "$1" ] && { echo "-"; return; }; net "$(best gm convert -limit threads 1 "${3:-$IMG}" $1 "$TMP/out.ppm")" "${2:-$gmBase}"; }
imOp() { [ -z "$1" ] && { echo "-"; return; }; net "$(best "$IM" -limit thread 1 "${3:-$IMG}" $1 "$TMP/out.ppm")" "${2:-$imBase}"; }

echo "== this program (milliseconds; /1 = one thread, /8 = eight threads)"
"$BENCH" --benchmark_min_time=1 2>/dev/null | grep BM_ | awk '{printf "%-40s %8s\n", $1, $2}' | sed 's|/min_time:1.000/real_time||'

echo "== Pillow (in process, single-threaded; milliseconds)"
/usr/bin/python3 - "$IMG" "$PAGE" "$REPS" <<'PY'
import sys, time
from PIL import Image, ImageOps, ImageFilter, ImageEnhance
img = Image.open(sys.argv[1]); img.load()
reps = int(sys.argv[3])
def best(f):
    b = 1e9
    for _ in range(reps):
        t = time.perf_counter(); f(); b = min(b, time.perf_counter() - t)
    return b * 1000
rows = [
    ("HistAutoEqualize  | equalize", lambda: ImageOps.equalize(img)),
    ("AutoSharp         | UnsharpMask(1, 68, 2)", lambda: img.filter(ImageFilter.UnsharpMask(radius=1, percent=68, threshold=2))),
    ("AdjustGainOffset  | autocontrast(cutoff=0.5)", lambda: ImageOps.autocontrast(img, cutoff=0.5)),
    ("Brighten          | Brightness(1.1)", lambda: ImageEnhance.Brightness(img).enhance(1.1)),
    ("ConvertToGray     | convert('L') (8-bit result)", lambda: img.convert("L")),
    ("ConvertToGray     | convert('L').convert('RGB')", lambda: img.convert("L").convert("RGB")),
    ("Flip              | FLIP_LEFT_RIGHT", lambda: img.transpose(Image.Transpose.FLIP_LEFT_RIGHT)),
    ("Rotate90          | ROTATE_90", lambda: img.transpose(Image.Transpose.ROTATE_90)),
    ("RotateBilinear    | rotate(3.5, BILINEAR, expand)", lambda: img.rotate(3.5, Image.Resampling.BILINEAR, expand=True)),
    ("ConvertTo256      | quantize(256, MEDIANCUT)", lambda: img.quantize(256, Image.Quantize.MEDIANCUT)),
]
for name, f in rows:
    print("%-48s %8.0f" % (name, best(f)))
PY

echo "== libvips, GraphicsMagick, ImageMagick 6 (one thread, copy subtracted; milliseconds)"
printf "%-22s %8s %8s %8s\n" operation vips gm im6
row() { printf "%-22s %8s %8s %8s\n" "$1" "$2" "$3" "$4"; }
row HistAutoEqualize "$(vipsOp hist_equal)" "$(gmOp -equalize)" "$(imOp -equalize)"
row AutoImageEnhance1 "$(REPS=1 vipsOp hist_local '300 300 --max-slope 20')" "-" "-"   # about 90 s
row AutoSharp "$(vipsOp sharpen '--sigma 1')" "$(gmOp '-unsharp 0x1')" "$(imOp '-unsharp 0x1')"
row AdjustGainOffset "-" "$(gmOp -normalize)" "$(imOp -normalize)"
row Brighten "$(vipsOp linear '1 25')" "$(gmOp '-modulate 110')" "$(imOp '-modulate 110')"
row ConvertToGray "$(vipsOp colourspace b-w)" "$(gmOp '-colorspace gray')" "$(imOp '-colorspace gray')"
row Flip "$(vipsOp flip horizontal)" "$(gmOp -flop)" "$(imOp -flop)"
row Rotate90 "$(vipsOp rot d90)" "$(gmOp '-rotate 90')" "$(imOp '-rotate 90')"
row RotateBilinear "$(vipsOp rotate 3.5)" "$(gmOp '-rotate 3.5')" "$(imOp '-rotate 3.5')"
row ConvertTo256 "-" "$(gmOp '-colors 256')" "$(imOp '-colors 256')"
row LocalThreshold "-" "-" "$(imOp '-lat 8x8-2%')"
row Deskew "-" "-" "$(imOp '-deskew 40%' "$imPageBase" "$PAGE")"
