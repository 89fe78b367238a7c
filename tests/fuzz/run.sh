#!/bin/sh
# Builds the fuzz targets with clang into build/fuzz and runs each for a bounded
# time: the template loader over the fixture JSON files (FUZZ_RUNS inputs), then
# the game on one level over the shipped levels (LEVEL_FUZZ_SECONDS). Exits
# non-zero on a crash, a sanitizer report or a hang. FUZZ_ONLY=level skips the
# template target.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build/fuzz"
runs="${FUZZ_RUNS:-3000}"
seconds="${LEVEL_FUZZ_SECONDS:-45}"
only="${FUZZ_ONLY:-}"
jobs="${JOBS:-$(nproc)}"

CC=clang CXX=clang++ cmake -S "$root/tests/fuzz" -B "$build" -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build" -j"$jobs" >/dev/null
cd "$build"

if [ "$only" != level ]; then
  corpus="$build/corpus"
  rm -rf "$corpus"
  mkdir -p "$corpus"
  n=0
  for f in $(find "$root/tests/data/assets" -name '*.json' | sort); do
    n=$((n + 1))
    cp "$f" "$corpus/seed$n.json"
  done
  ASAN_OPTIONS=detect_leaks=1 "$build/template_fuzz" -runs="$runs" -seed=1 -max_len=4096 \
    -dict="$root/tests/fuzz/template.dict" "$corpus" 2>"$build/fuzz.log" || {
    tail -n 60 "$build/fuzz.log" >&2
    echo "template fuzzing failed; the crashing input is in $build (crash-*)" >&2
    exit 1
  }
  tail -n 1 "$build/fuzz.log"
fi

# Seeded from the shipped levels; a fresh corpus each time unless LEVEL_CORPUS
# names one to keep growing (tests/fuzz/long_run.sh does).
levels="${LEVEL_CORPUS:-$build/level-seeds}"
[ -n "${LEVEL_CORPUS:-}" ] || rm -rf "$levels"
mkdir -p "$levels"
cp "$root"/Assets/levels/*.json "$levels/"
# Static registries look like leaks at exit; a level that plays for ever is a hang.
ASAN_OPTIONS=detect_leaks=0 "$build/level_fuzz" -max_total_time="$seconds" -seed=1 -max_len=262144 -timeout=60 \
  -rss_limit_mb=3072 -dict="$root/tests/fuzz/level.dict" -print_final_stats=1 "$levels" 2>"$build/level-fuzz.log" || {
  tail -n 60 "$build/level-fuzz.log" >&2
  echo "level fuzzing failed; the crashing input is in $build (crash-*, timeout-*, oom-*)" >&2
  exit 1
}
grep -E '^stat::(number_of_executed_units|average_exec_per_sec)' "$build/level-fuzz.log" | tr '\n' ' '
echo
