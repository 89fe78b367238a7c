#!/usr/bin/env bash
# Game seconds simulated per second by `simulate --all`, one process on one core.
# Wall time is what a user waits; CPU time is steadier on a shared machine.
# usage: bench/simulate_speed.sh path/to/critter-fusion   (target: 2,000x real time)
set -euo pipefail
bin="${1:-build/bench/critter-fusion}"
python3 - "$bin" <<'PY'
import json, resource, subprocess, sys, time
start = time.monotonic()
out = subprocess.run(["taskset", "-c", "0", sys.argv[1], "simulate", "--all", "--json"],
                     check=True, capture_output=True, text=True).stdout
wall = time.monotonic() - start
ru = resource.getrusage(resource.RUSAGE_CHILDREN)
cpu = ru.ru_utime + ru.ru_stime
runs = [json.loads(l) for l in out.splitlines() if l.strip()]
game = sum(r["gameSeconds"] for r in runs)
print(f"simulate --all: {len(runs)} runs, {game:.1f} game s in {wall:.2f} wall s = {game / wall:.0f}x real time, "
      f"{cpu:.2f} CPU s = {game / cpu:.0f}x (target 2,000x)")
PY
