#!/usr/bin/env bash
# Peak memory of `daubery-cli convert` on small files that claim huge images (decompression
# bombs), each converted to PPM (a writer that streams its rows), under the decoding limit.
# Goal: every peak at most the decoding limit plus 10 %; files whose data is shorter than the
# image they claim are refused at a few MB.
# Usage: bench/codecs/bombs.sh [runs, default 3]   (DAUBERY_DECODE_LIMIT sets the limit, default 1G)
set -euo pipefail
cd "$(dirname "$0")/../.."
RUNS=${1:-3}
BUILD_DIR=${DAUBERY_BUILD_DIR:-build}
CLI=${DAUBERY_CLI:-$BUILD_DIR/src/cli/daubery-cli}
[ -n "${DAUBERY_CLI:-}" ] || cmake --build "$BUILD_DIR" -j4 --target daubery-cli >/dev/null
LIMIT=${DAUBERY_DECODE_LIMIT:-1G}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

/usr/bin/python3 - "$WORK" <<'PY'
import io, struct, sys, zlib
from PIL import Image
d = sys.argv[1]
# RLE8 BMP, 30000 x 30000 (900 MB in 8 bits): runs for a few rows, then the end of the bitmap
# (a valid image), and the same runs without an end (cut short).
def rle_bmp(w, h, data):
    pal = b"\0\0\0\0\xff\xff\xff\0"; off = 14 + 40 + len(pal)
    return (b"BM" + struct.pack("<IHHI", off + len(data), 0, 0, off) +
            struct.pack("<IiiHHIIiiII", 40, w, h, 1, 8, 1, len(data), 2835, 2835, 2, 0) + pal + data)
runs = (b"\xff\x01" * 117 + b"\x75\x01" + b"\x00\x00") * 4
open(f"{d}/rle8-valid.bmp", "wb").write(rle_bmp(30000, 30000, runs + b"\x00\x01"))
open(f"{d}/rle8-cut.bmp", "wb").write(rle_bmp(30000, 30000, runs))
# Deflate TIFF, 18000 x 18000 grey (324 MB) from about 1 MB of data, and one cut to a tenth.
img = Image.new("L", (18000, 18000), 7)
img.save(f"{d}/deflate.tif", compression="tiff_adobe_deflate")
raw = open(f"{d}/deflate.tif", "rb").read()
print("deflate.tif", len(raw), "bytes", file=sys.stderr)
# JPEG whose frame header says 18000 x 18000 over the scan of a small image (2 KB).
buf = io.BytesIO(); Image.new("RGB", (64, 64), (200, 30, 30)).save(buf, "JPEG"); j = bytearray(buf.getvalue())
sof = j.find(b"\xff\xc0"); j[sof + 5:sof + 9] = struct.pack(">HH", 18000, 18000)
open(f"{d}/frame18000.jpg", "wb").write(bytes(j))
# RLE TGA, 16000 x 16000 24-bit (768 MB) in 6 MB of repeat packets, and the same cut in half.
pixels = 16000 * 16000
packets = b"\xff\x10\x20\x30" * ((pixels + 127) // 128)
hdr = bytes([0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0]) + struct.pack("<HHBB", 16000, 16000, 24, 0x20)
open(f"{d}/rle-valid.tga", "wb").write(hdr + packets)
open(f"{d}/rle-cut.tga", "wb").write(hdr + packets[:len(packets) // 2])
PY
# The TIFF cut inside its deflate data: its first tenth, then its directory again (the writer
# puts it after the data), whose strips past the cut now lie past the end of the file.
/usr/bin/python3 - "$WORK" <<'PY'
import struct, sys
d = sys.argv[1]; raw = bytearray(open(f"{d}/deflate.tif", "rb").read())
ifd = struct.unpack_from("<I", raw, 4)[0]; cut = len(raw) // 10
tail = raw[ifd:]; delta = ifd - cut
n = struct.unpack_from("<H", tail, 0)[0]
for e in range(n):
    at = 2 + 12 * e
    tag, typ, count, value = struct.unpack_from("<HHII", tail, at)
    size = {1: 1, 2: 1, 3: 2, 4: 4, 5: 8, 7: 1, 11: 4, 12: 8}.get(typ, 1) * count
    if size > 4 and value >= ifd:  # out-of-line values sit after the directory: moved with it
        struct.pack_into("<I", tail, at + 8, value - delta)
out = raw[:cut] + tail
struct.pack_into("<I", out, 4, cut)
open(f"{d}/deflate-cut.tif", "wb").write(bytes(out))
PY

# median peak MB, median wall s and the exit code of a command over RUNS runs
measure() {
  /usr/bin/python3 - "$RUNS" "$@" <<'PY'
import os, subprocess, sys, time
runs = int(sys.argv[1]); cmd = sys.argv[2:]
peak, wall, rc = [], [], 0
for _ in range(runs):
    s = time.perf_counter()
    p = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, ru = os.wait4(p.pid, 0)
    wall.append(time.perf_counter() - s); peak.append(ru.ru_maxrss); rc = os.waitstatus_to_exitcode(status)
peak.sort(); wall.sort(); m = len(peak) // 2
print(f"{peak[m] / 1024:8.1f} MB peak  {wall[m]:6.2f} s wall  exit {rc}")
PY
}

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)   decoding limit: $LIMIT"
for f in rle8-valid.bmp rle8-cut.bmp deflate.tif deflate-cut.tif frame18000.jpg rle-valid.tga rle-cut.tga; do
  printf '%-18s %8d bytes  %s\n' "$f" "$(stat -c %s "$WORK/$f")" \
    "$(DAUBERY_DECODE_LIMIT=$LIMIT measure "$CLI" convert "$WORK/$f" "$WORK/out.ppm")"
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
