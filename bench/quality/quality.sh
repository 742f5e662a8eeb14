#!/usr/bin/env bash
# What the operations of the Enhance, Convert and Edit tabs do to real photographs and scans,
# beside the nearest operation of other image libraries, measured the same way (bench_quality):
#
#   enhance   contrast (luminance spread, output over input), noise of the flattest tenth of the
#             picture (output over input), strongly coloured pixels turned black (percent),
#             halo (levels of departure from one tone curve next to edges, less far from them)
#   palette   RMSE and RMSE of 8 x 8 block means against the input (percent), colours used and
#             colours within 12 levels of another
#   white     mean colour cast (R-G, B-G) and the channel gains
#   same      size and mean difference from this program's result (exact edits)
#   size      what auto crop removed
#   deskew    the angle found against the known skew of each scan (0 for photographs)
#
#   bench/quality/quality.sh [build-dir] [inputs-dir]   (defaults: build, build/quality-inputs)
#   ONLY=REGEX bench/quality/quality.sh ...             only the operations whose name matches
# Needs: imagemagick, graphicsmagick, libvips-tools, python3-pil (Debian packages); the inputs
# are made by inputs.sh.
set -euo pipefail
BUILD=${1:-build}
INPUTS=${2:-$BUILD/quality-inputs}
HERE=$(cd "$(dirname "$0")" && pwd)
CLI="$BUILD/src/cli/daubery-cli"
Q="$BUILD/bench/quality/bench_quality"
for t in "$CLI" "$Q"; do [ -x "$t" ] || { echo "build daubery-cli and bench_quality first ($t)" >&2; exit 1; }; done
"$HERE/inputs.sh" "$INPUTS"
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
export IM=/usr/bin/convert-im6.q16
export VIPS_CONCURRENCY=1 OMP_NUM_THREADS=1
PHOTOS=("$INPUTS"/photos/*.png)

# Rows of one operation: this program and each peer on every photo.
#   op KIND OPERATION -- PEER-NAME 'PEER-COMMAND with IN and OUT' ...
op() {
  local kind=$1 name=$2
  shift 3
  [[ -n "${ONLY:-}" && ! "$name" =~ $ONLY ]] && return 0
  echo "== $name ($kind)"
  for img in "${PHOTOS[@]}"; do
    local base outs=() labels=(this)
    base=$(basename "$img" .png)
    "$CLI" apply "$name" "$img" "$TMP/ours.png" >/dev/null 2>&1 || echo "   (this program failed on $base)"
    outs+=("$TMP/ours.png")
    local args=("$@") i=0
    while [ $i -lt ${#args[@]} ]; do
      local label=${args[$i]} cmd=${args[$((i + 1))]}
      i=$((i + 2))
      local out="$TMP/peer$i.png"
      rm -f "$out"
      IN="$img" OUT="$out" bash -c "$cmd" >/dev/null 2>&1 || true
      outs+=("$out")
      labels+=("$label")
    done
    local k=0
    "$Q" measure "$kind" "$img" "${outs[@]}" | while IFS= read -r line; do
      printf "  %-18s %-14s %s\n" "$base" "${labels[$k]}" "$line"
      k=$((k + 1))
    done
  done
}

# A Pillow peer: python with the picture as im; the argument is the expression of the result.
PIL="/usr/bin/python3 -c \"import os; from PIL import Image, ImageOps, ImageFilter, ImageEnhance; im=Image.open(os.environ['IN']).convert('RGB'); "
pil() { echo "$PIL $1.save(os.environ['OUT'])\""; }

op enhance auto-enhance-1 -- vips-CLAHE 'vips hist_local "$IN" "$OUT" 60 60 --max-slope 3' \
  im-equalize '$IM "$IN" -equalize "$OUT"'
op enhance auto-enhance-2 -- im-auto-level '$IM "$IN" -auto-level "$OUT"' \
  im-auto-gamma '$IM "$IN" -auto-gamma -auto-level "$OUT"'
op enhance auto-enhance-3 -- im-auto-gamma '$IM "$IN" -auto-gamma "$OUT"'
op enhance gain-offset -- im-normalize '$IM "$IN" -normalize "$OUT"' \
  pil-autocontrast "$(pil 'ImageOps.autocontrast(im, cutoff=0.5, preserve_tone=True)')"
op enhance auto-sharp -- im-unsharp '$IM "$IN" -unsharp 0x1+0.68+0.035 "$OUT"' \
  pil-unsharp "$(pil 'im.filter(ImageFilter.UnsharpMask(radius=1, percent=68, threshold=2))')"
op enhance equalize -- im-equalize '$IM "$IN" -equalize "$OUT"' pil-equalize "$(pil 'ImageOps.equalize(im)')" \
  vips-hist_equal 'vips hist_equal "$IN" "$OUT"'
op white auto-white -- im-auto-level-rgb '$IM "$IN" -channel RGB -separate -auto-level -combine "$OUT"'
op white gray-world -- gm-normalize 'gm convert "$IN" -normalize "$OUT"'
op enhance brighten -- im-brightness '$IM "$IN" -brightness-contrast 10x0 "$OUT"' \
  pil-brightness "$(pil 'ImageEnhance.Brightness(im).enhance(1.1)')"
op enhance darken -- im-brightness '$IM "$IN" -brightness-contrast -10x0 "$OUT"'
op enhance tint -- im-modulate '$IM "$IN" -modulate 100,100,97 "$OUT"'
op enhance red-eye --
op palette convert-8bit -- im-dither '$IM "$IN" -colors 256 "$OUT"' gm-dither 'gm convert "$IN" -colors 256 "$OUT"'
op palette "convert-8bit[dither=none]" -- im-plain '$IM "$IN" +dither -colors 256 "$OUT"' \
  pil-median "$(pil "im.quantize(256, Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE).convert('RGB')")"
op palette convert-4bit -- im-dither '$IM "$IN" -colors 16 "$OUT"' gm-dither 'gm convert "$IN" -colors 16 "$OUT"'
op palette "convert-4bit[dither=none]" -- im-plain '$IM "$IN" +dither -colors 16 "$OUT"' \
  pil-median "$(pil "im.quantize(16, Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE).convert('RGB')")"
op bw convert-1bit -- im-lat '$IM "$IN" -colorspace gray -lat 8x8-2% "$OUT"'
op same gray -- im-gray '$IM "$IN" -colorspace gray "$OUT"' pil-L "$(pil "im.convert('L')")"
op same flip-h -- im-flop '$IM "$IN" -flop "$OUT"'
op same flip-v -- im-flip '$IM "$IN" -flip "$OUT"'
op same rotate -- im-rotate-90-ccw '$IM "$IN" -rotate -90 "$OUT"'
op size auto-crop -- im-trim '$IM "$IN" -fuzz 6% -trim +repage "$OUT"'

[[ -n "${ONLY:-}" && ! deskew =~ $ONLY ]] && exit 0
echo "== deskew (degrees counter-clockwise that straighten the scan; ImageMagick -deskew 40%)"
printf "  %-18s %7s %7s %7s %7s %7s\n" scan truth this error im6 error
while read -r name truth; do
  f="$INPUTS/pages/$name.png"
  ours=$("$Q" skew "$f")
  # ImageMagick's angle turns clockwise; negated to the same convention.
  im=$(printf '%.2f' "$(echo "-1 * $($IM "$f" -deskew 40% -format '%[deskew:angle]' info: 2>/dev/null)" | bc -l)")
  printf "  %-18s %7.2f %7.2f %7.2f %7.2f %7.2f\n" "$name" "$truth" "$ours" "$(echo "$ours - $truth" | bc -l)" \
    "$im" "$(echo "$im - $truth" | bc -l)"
done <"$INPUTS/pages/truth.txt"
