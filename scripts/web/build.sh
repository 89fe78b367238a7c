#!/usr/bin/env bash
# make web: the browser build in build/web (index.html, index.js, index.wasm,
# index.data, icon.png), from the libraries scripts/web/deps.sh builds once.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${WEB_BUILD:-$root/build/web}
jobs=${JOBS:-$(nproc)}
# The page needs emscripten, SQLite's amalgamation tool (tclsh), dpkg-source, fast_float's
# headers and, to test, chromium.
bash "$root/scripts/deps.sh" emscripten nodejs tcl dpkg-dev chromium libfast-float-dev
. "$root/scripts/web/env.sh"
JOBS=$jobs bash "$root/scripts/web/deps.sh"
emcmake cmake -S "$root" -B "$out" -DCMAKE_BUILD_TYPE=Release -DCF_TESTS=OFF -DCF_BENCH=OFF >/dev/null
cmake --build "$out" -j"$jobs" --target critter-fusion
echo
echo "The page is in $out. Serve it with:  make web-serve   (then open http://localhost:8080/)"
