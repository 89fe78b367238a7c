#!/usr/bin/env bash
# Game seconds simulated per second by `simulate --all`, one process on one core.
# Wall time is what a user waits; CPU time is steadier on a shared machine.
# usage: [BEFORE=old/critter-fusion] bench/simulate_speed.sh [path/to/critter-fusion [CORE [RUNS]]]
#   CORE: the core to pin to (default 0); RUNS: runs to report, best and median (default 1).
#   BEFORE: an older build timed in the same session, its runs taking turns with BIN's,
#   so that both see the same load.
# Target: 2,000x real time.
set -euo pipefail
bin="${1:-build/bench/critter-fusion}"
core="${2:-0}"
runs="${3:-1}"
python3 - "$core" "$runs" "$bin" ${BEFORE:+"$BEFORE"} <<'PY'
import json, os, statistics, subprocess, sys, time
core, count, binaries = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
walls = {b: [] for b in binaries}
cpus = {b: [] for b in binaries}
game, n = 0.0, 0
for i in range(count):
    for binary in binaries if i % 2 == 0 else binaries[::-1]:
        before = os.times()
        start = time.monotonic()
        out = subprocess.run(["taskset", "-c", core, binary, "simulate", "--all", "--json"],
                             check=True, capture_output=True, text=True).stdout
        walls[binary].append(time.monotonic() - start)
        after = os.times()
        cpus[binary].append(after.children_user - before.children_user + after.children_system - before.children_system)
        runs = [json.loads(l) for l in out.splitlines() if l.strip()]
        game, n = sum(r["gameSeconds"] for r in runs), len(runs)
load = os.getloadavg()[0]
def show(label, xs):
    best, med = min(xs), statistics.median(xs)
    return f"{best:.2f} {label} s = {game / best:.0f}x" + (f" (median {game / med:.0f}x)" if count > 1 else "")
for binary in binaries:
    name = "" if len(binaries) == 1 else f" [{binary}]"
    print(f"simulate --all on core {core}{name}: {n} runs, {game:.1f} game s; best of {count}: "
          f"{show('wall', walls[binary])}, {show('CPU', cpus[binary])} real time (target 2,000x; load {load:.1f})")
PY
