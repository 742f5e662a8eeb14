#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a desktop reads from it with the
# desktop's own validators.
# Usage: install_and_validate.sh BUILD_DIR DESKTOP_CHECK
set -euo pipefail
build=$1
checker=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
share=$prefix/share
id=com.velmora.Daubery

cmake --install "$build" --prefix "$prefix" >/dev/null

for f in "$prefix/bin/daubery" "$prefix/bin/daubery-cli" "$share/applications/$id.desktop" \
  "$share/metainfo/$id.metainfo.xml" "$share/mime/packages/$id.xml" "$share/man/man1/daubery.1" \
  "$share/man/man1/daubery-cli.1" "$share/icons/hicolor/scalable/apps/$id.svg"; do
  [ -e "$f" ] || { echo "FAIL: not installed: ${f#"$prefix"/}"; exit 1; }
done

desktop-file-validate "$share/applications/$id.desktop"
grep -qx 'Exec=daubery %F' "$share/applications/$id.desktop" || { echo "FAIL: Exec is not 'daubery %F'"; exit 1; }
appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml"
update-mime-database "$share/mime"

# The manual pages format without a warning.
for page in daubery daubery-cli; do
  warnings=$(groff -man -ww -z "$share/man/man1/$page.1" 2>&1)
  [ -z "$warnings" ] || { echo "FAIL: $page.1: $warnings"; exit 1; }
done

# A real layer file, written by the installed tool and stored under a name without its extension.
printf 'P6\n2 2\n255\n\377\0\0\0\377\0\0\0\377\377\377\377' >"$work/four.ppm"
"$prefix/bin/daubery-cli" convert "$work/four.ppm" "$work/four.ien"
mv "$work/four.ien" "$work/four.data"

XDG_DATA_DIRS="$share:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}" QT_QPA_PLATFORM=offscreen \
  "$checker" "$prefix" "$work/four.data"
echo "installed tree is valid"
