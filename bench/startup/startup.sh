#!/usr/bin/env bash
# Start-up to the first painted window on a virtual X display. Prints what the program itself
# measured (process start to first paint) for a number of runs, and their median.
set -euo pipefail
BIN=${1:-build/src/app/daubery}
RUNS=${RUNS:-7}
unset QT_QPA_PLATFORM
Xvfb :97 -screen 0 1600x900x24 >/dev/null 2>&1 &
xpid=$!
trap 'kill $xpid 2>/dev/null' EXIT
sleep 1
export DISPLAY=:97 XDG_CONFIG_HOME=$(mktemp -d)
times=()
for i in $(seq "$RUNS"); do
  start=$(date +%s%N)
  ms=$(DAUBERY_EXIT_AFTER_FIRST_PAINT=1 "$BIN" | sed -n 's/first paint after \([0-9]*\) ms/\1/p')
  end=$(date +%s%N)
  times+=("$ms")
  echo "run $i: first paint after ${ms} ms; whole process $(( (end - start) / 1000000 )) ms"
done
printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print "median first paint: " a[int((NR+1)/2)] " ms"}'
