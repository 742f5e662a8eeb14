#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Daubery need.
# Skips what is already installed; uses sudo when not run as root.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build pkg-config clang-format
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev
  zlib1g-dev libpng-dev libjpeg62-turbo-dev libdeflate-dev libtiff-dev libgif-dev
  libwebp-dev libopenjp2-7-dev libheif-dev libexif-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils fonts-dejavu-core adwaita-icon-theme
  at-spi2-core python3-pyatspi dbus-daemon dbus-x11  # end-to-end test through the accessibility bus
  xdotool  # end-to-end test: the real pointer paints, selects, crops and drags layers
  liblz4-dev libxxhash-dev  # undo store: tile packing and tile hashes
  qt6-svg-dev libjpeg-turbo-progs python3-pil time  # codecs: SVG reading; benchmark peers (djpeg, Pillow), peak memory
  dbus-daemon  # tests/platform: a private message bus for the notification test
  libxcb1-dev  # platform: the active window on X11 for window captures
  xvfb xauth fonts-dejavu-core
  python3-pil libvips-tools graphicsmagick imagemagick  # peers timed by bench/ops/peers.sh
  desktop-file-utils appstream shared-mime-info groff-base  # tests/desktop: validators of the installed tree
  liblcms2-dev libgs-common  # colour profiles; libgs-common ships the standard CMYK profile
  qt6-tools-dev qt6-l10n-tools qt6-translations-l10n  # translations: lupdate, lrelease and their CMake rules; Qt's own catalogues
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
