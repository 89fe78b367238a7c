#!/usr/bin/env bash
# Game seconds simulated per wall second by `simulate --all`, one process, one core.
# usage: bench/simulate_speed.sh path/to/critter-fusion
set -euo pipefail
bin="${1:-build/bench/critter-fusion}"
out=$(mktemp)
start=$(date +%s.%N)
taskset -c 0 "$bin" simulate --all --json >"$out"
end=$(date +%s.%N)
python3 - "$out" "$start" "$end" <<'PY'
import json, sys
runs = [json.loads(l) for l in open(sys.argv[1]) if l.strip()]
game = sum(r["gameSeconds"] for r in runs)
wall = float(sys.argv[3]) - float(sys.argv[2])
print(f"simulate --all: {len(runs)} runs, {game:.1f} game s in {wall:.2f} wall s = {game / wall:.0f}x real time (target 2000x)")
PY
rm -f "$out"
