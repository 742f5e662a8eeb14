#!/usr/bin/env bash
# Makes the picture set of quality.sh in DIR: photographs and a scanned page from the sample data
# of a Debian package (fetched with apt-get download and unpacked, not installed), and from the
# page, scans of known skew with margins, dark borders, a picture, noise and shading.
#
#   bench/quality/inputs.sh DIR
#
# DIR/photos/*.png   photographs (colour and grey) and a gradient
# DIR/pages/*.png    scanned pages; DIR/pages/truth.txt: name and the skew that straightens it
#                    (degrees, counter-clockwise), 0 for pictures without lines of text
# Needs: imagemagick (Debian package).
set -euo pipefail
DIR=${1:?usage: inputs.sh DIR}
IM=/usr/bin/convert-im6.q16
mkdir -p "$DIR/deb" "$DIR/photos" "$DIR/pages"
[ -f "$DIR/pages/truth.txt" ] && [ -f "$DIR/photos/chelsea-framed.png" ] && exit 0
if ! ls "$DIR"/deb/python3-skimage_*.deb >/dev/null 2>&1; then
  (cd "$DIR/deb" && apt-get download python3-skimage >/dev/null 2>&1) ||
    (apt-get update -qq && cd "$DIR/deb" && apt-get download python3-skimage >/dev/null)
fi
rm -rf "$DIR/x" && mkdir "$DIR/x"
dpkg-deb -x "$DIR"/deb/python3-skimage_*.deb "$DIR/x"
DATA=$(find "$DIR/x" -type d -path '*skimage/data' | head -1)
q() { "$IM" "$@" 2>/dev/null; }
# Photographs as 24-bit (colour) or 8-bit grey PNG, without their colour profiles.
for f in astronaut chelsea coffee motorcycle_left; do q "$DATA/$f.png" -strip PNG24:"$DIR/photos/$f.png"; done
q "$DATA/rocket.jpg" -strip PNG24:"$DIR/photos/rocket.png"
q "$DATA/retina.jpg" -strip -resize 50% PNG24:"$DIR/photos/retina.png"
for f in camera moon; do q "$DATA/$f.png" -strip -type Grayscale PNG8:"$DIR/photos/$f.png"; done
# A dark, flat photograph: the coffee cup at a third of its levels.
q "$DATA/coffee.png" -strip -level 0%,300% PNG24:"$DIR/photos/coffee-dark.png"
# A photograph in a white mount inside a dark frame (what auto crop is for).
q "$DATA/chelsea.png" -strip -bordercolor white -border 24 -bordercolor '#202020' -border 10 PNG24:"$DIR/photos/chelsea-framed.png"
q -size 600x400 gradient:'#304060-#d0c8b0' PNG24:"$DIR/photos/gradient.png"

# Scanned pages. The sample page, three times enlarged with margins, is itself turned about 0.4
# degrees clockwise (between what the two detectors read on it); ImageMagick's -rotate A turns clockwise by A.
BASE=0.40
P0="$DIR/x/page0.png"
q "$DATA/page.png" -strip -resize 300% -bordercolor white -border 120 -type Grayscale "$P0"
q "$DATA/camera.png" -strip -resize 300x300 "$DIR/x/picture.png"
truth() { echo "$1 $(echo "$2 + $BASE" | bc -l | sed 's/^\./0./;s/^-\./-0./')" >>"$DIR/pages/truth.txt"; }
: >"$DIR/pages/truth.txt"
page() {  # name, clockwise turn, extra arguments after the turn
  local name=$1 a=$2
  shift 2
  q "$P0" -background white -rotate "$a" "$@" -type Grayscale PNG8:"$DIR/pages/$name.png"
  truth "$name" "$a"
}
page straight 0
page turned-3 3
page turned-back-5 -5
page dark-border 1.5 -bordercolor '#181818' -border 90
page dark-side -2.5 -gravity west -background '#101010' -splice 160x0 -gravity north -splice 0x70
page noisy 0.8 -attenuate 0.6 +noise Gaussian
page shaded 2.5 \( +clone -sparse-color barycentric '0,0 gray(35%) %w,%h white' \) -compose multiply -composite
q "$P0" -gravity southeast "$DIR/x/picture.png" -geometry +60+40 -composite "$DIR/x/page1.png"
q "$DIR/x/page1.png" -background white -rotate -2 -type Grayscale PNG8:"$DIR/pages/picture.png"
truth picture -2
# Pictures without lines of text: nothing to straighten.
for f in chelsea coffee astronaut gradient; do
  cp "$DIR/photos/$f.png" "$DIR/pages/photo-$f.png"
  echo "photo-$f 0" >>"$DIR/pages/truth.txt"
done
rm -rf "$DIR/x"
