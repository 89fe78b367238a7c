#!/bin/sh
# Builds the template fuzzer with clang into build/fuzz and runs it over a seed
# corpus of the fixture JSON files. Exits non-zero on a crash or a sanitizer report.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build/fuzz"
runs="${FUZZ_RUNS:-3000}"

CC=clang CXX=clang++ cmake -S "$root/tests/fuzz" -B "$build" -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build" -j8 >/dev/null

corpus="$build/corpus"
rm -rf "$corpus"
mkdir -p "$corpus"
n=0
for f in $(find "$root/tests/data/assets" -name '*.json' | sort); do
  n=$((n + 1))
  cp "$f" "$corpus/seed$n.json"
done

cd "$build"
ASAN_OPTIONS=detect_leaks=1 "$build/template_fuzz" -runs="$runs" -seed=1 -max_len=4096 \
  -dict="$root/tests/fuzz/template.dict" "$corpus" 2>"$build/fuzz.log" || {
  tail -n 60 "$build/fuzz.log" >&2
  echo "template fuzzing failed; the crashing input is in $build (crash-*)" >&2
  exit 1
}
tail -n 1 "$build/fuzz.log"
