#!/usr/bin/env bash
# CPU and peak memory of `critter-fusion play` sitting on the start screen,
# against a bare SDL + GLES window presenting cleared frames at the display's
# rate, in the same run, at both phone sizes. Under Xvfb when no display is
# set (Xvfb's display has no vsync: both windows pace themselves).
# usage: bench/window_cost.sh path/to/critter-fusion path/to/bench_bare_loop [seconds]
set -euo pipefail
game="${1:-build/bench/critter-fusion}"
bare="${2:-build/bench/bench/bench_bare_loop}"
secs="${3:-10}"
if ! command -v /usr/bin/time >/dev/null || { [ -z "${DISPLAY:-}" ] && ! command -v Xvfb >/dev/null; }; then
  echo "window_cost: needs GNU time and a display or Xvfb; skipped"
  exit 0
fi
xvfb=""
if [ -z "${DISPLAY:-}" ]; then
  display=":$((90 + RANDOM % 400))"
  Xvfb "$display" -screen 0 1200x2400x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill $xvfb 2>/dev/null || true' EXIT
  export DISPLAY="$display"
  sleep 1
fi
# Prints "cores peak_MiB" of a command that runs for $secs seconds, then gets SIGTERM.
measure() {
  local log
  log=$(mktemp)
  /usr/bin/time -f "%e %U %S %M" -o "$log" "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep "$secs"
  pkill -TERM -P "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  awk '{ printf "%.2f %.0f\n", ($2 + $3) / $1, $4 / 1024 }' "$log"
  rm -f "$log"
}
for size in 540x960 1080x2340; do
  read -r bcpu bmem < <(measure "$bare" --window 600 --size "$size")
  read -r gcpu gmem < <(measure "$game" play --size "$size")
  awk -v s="$size" -v bc="$bcpu" -v bm="$bmem" -v gc="$gcpu" -v gm="$gmem" 'BEGIN {
    printf "%s start screen: game %.2f cores, %d MiB peak; bare window %.2f cores, %d MiB peak; memory %.2fx (target at most 2x)\n",
           s, gc, gm, bc, bm, gm / bm }'
done
