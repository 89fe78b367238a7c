#!/usr/bin/env bash
# The WebAssembly build, run by node, must play every level with every pick the
# same as the desktop build: `simulate --all --json --trace`, byte for byte.
#   simulate_same.sh build/web/critter-fusion-node.js build/asan/critter-fusion
set -uo pipefail
web=$1 native=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/scripts/web/env.sh"
if [ ! -x "$native" ]; then
  echo "simulate_same: no desktop build at $native (make build, or make test, makes one)" >&2
  exit 2
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cd "$root"
"$native" simulate --all --json --trace > "$out/desktop.json"
node "$web" simulate --all --json --trace > "$out/web.json"
runs=$(wc -l < "$out/desktop.json")
if [ "$runs" -gt 0 ] && cmp -s "$out/desktop.json" "$out/web.json"; then
  echo "ok   the browser build simulates all $runs runs as the desktop build does"
  echo "simulate: 1 passed, 0 failed"
  exit 0
fi
echo "FAIL the browser build's simulate differs from the desktop build's ($runs runs):"
diff "$out/desktop.json" "$out/web.json" | head -20
echo "simulate: 0 passed, 1 failed"
exit 1
