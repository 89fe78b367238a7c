#!/usr/bin/env bash
# Frame times per phase of all six levels at both phone sizes, on every core and
# on two pinned cores (the rasteriser given two threads), each beside the
# replay of its own draw stream. One JSON line per level and setting, then a
# table of p95 per phase.
# usage: bench/phases.sh path/to/bench_phases [cores, default 2,3]
set -euo pipefail
bin="${1:-build/bench/bench/bench_phases}"
cores="${2:-2,3}"
out=$(mktemp)
for size in 540x960 1080x2340; do
  "$bin" --size "$size" | sed "s/^{/{\"cores\": \"all\", /" >>"$out"
  LP_NUM_THREADS=2 taskset -c "$cores" "$bin" --size "$size" | sed "s/^{/{\"cores\": \"2\", /" >>"$out"
done
cat "$out"
python3 - "$out" <<'PY'
import json, sys
rows = [json.loads(l) for l in open(sys.argv[1]) if l.strip()]
phases = ["start", "pick", "merge", "challenge", "panel", "coins"]
print("| size | cores | level | " + " | ".join(phases) + " | all | replay | ratio |")
print("|---" * (len(phases) + 6) + "|")
for r in rows:
    cells = [f"{r['phases'][p]['game']['p95']:.1f}" if p in r["phases"] else "-" for p in phases]
    g, f = r["all"]["game"]["p95"], r["all"]["replay"]["p95"]
    print(f"| {r['size']} | {r['cores']} | {r['level']} | " + " | ".join(cells) + f" | {g:.1f} | {f:.1f} | {g / f:.2f} |")
PY
rm -f "$out"
