#!/usr/bin/env bash
# Peak memory of `daubery-cli convert` writing a large picture in each format: a 16000 x 16000
# 24-bit picture (768 MB) read from a small RLE TGA, written as PPM, PNG, TGA, BMP and TIFF.
# Goal: every peak about the picture plus bounded buffers (the PPM writer, which streams its
# rows, sets the mark), never a second copy of the picture or the whole file in memory.
# Usage: bench/codecs/writers.sh [runs, default 3]   (DAUBERY_CLI runs another build of the tool)
set -euo pipefail
cd "$(dirname "$0")/../.."
RUNS=${1:-3}
BUILD_DIR=${DAUBERY_BUILD_DIR:-build}
CLI=${DAUBERY_CLI:-$BUILD_DIR/src/cli/daubery-cli}
[ -n "${DAUBERY_CLI:-}" ] || cmake --build "$BUILD_DIR" -j4 --target daubery-cli >/dev/null
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# Stripes of colour in repeat packets: 16000 x 16000 from about 6 MB.
/usr/bin/python3 - "$WORK/big.tga" <<'PY'
import struct, sys
w = h = 16000
row = b"".join(bytes([0xFF, (i * 37) % 256, (i * 91) % 256, (i * 13) % 256]) for i in range(w // 128))
hdr = bytes([0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0]) + struct.pack("<HHBB", w, h, 24, 0x20)
with open(sys.argv[1], "wb") as f:
    f.write(hdr)
    for _ in range(h):
        f.write(row)
PY

# median peak MB, median wall s and the exit code of a command over RUNS runs
measure() {
  /usr/bin/python3 - "$RUNS" "$@" <<'PY'
import os, subprocess, sys, time
runs = int(sys.argv[1]); cmd = sys.argv[2:]
peak, wall, cpu, rc = [], [], [], 0
for _ in range(runs):
    s = time.perf_counter()
    p = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, ru = os.wait4(p.pid, 0)
    wall.append(time.perf_counter() - s); peak.append(ru.ru_maxrss); cpu.append(ru.ru_utime + ru.ru_stime)
    rc = os.waitstatus_to_exitcode(status)
peak.sort(); wall.sort(); cpu.sort(); m = len(peak) // 2
print(f"{peak[m] / 1024:8.1f} MB peak  {wall[m]:6.2f} s wall  {cpu[m]:6.2f} s cpu  exit {rc}")
PY
}

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)   picture: 16000 x 16000 RGB, 768 MB"
for ext in ppm png tga bmp tif; do
  printf '%-22s %s\n' "convert big.tga big.$ext" "$(measure "$CLI" convert "$WORK/big.tga" "$WORK/out.$ext")"
  rm -f "$WORK/out.$ext"
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
