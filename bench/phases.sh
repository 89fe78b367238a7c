#!/usr/bin/env bash
# Frame times per phase of all six levels at both phone sizes, on every core and
# on two pinned cores (the rasteriser given two threads), each beside the
# replay of its own draw stream; then the same two-core runs with the scene's
# scale left to follow the frame times (--dynamic), as it does on screen. One
# JSON line per level and setting, then a table of p95 per phase with the
# replay's p95 in brackets, and the p95 of frames that only stretch the kept
# scene over the drawable (the least a frame costs at that size).
# usage: bench/phases.sh path/to/bench_phases [cores, default 2,3]
set -euo pipefail
bin="${1:-build/bench/bench/bench_phases}"
cores="${2:-2,3}"
out=$(mktemp)
for size in 540x960 1080x2340; do
  "$bin" --size "$size" | sed "s/^{/{\"cores\": \"all\", /" >>"$out"
  LP_NUM_THREADS=2 taskset -c "$cores" "$bin" --size "$size" | sed "s/^{/{\"cores\": \"2\", /" >>"$out"
  LP_NUM_THREADS=2 taskset -c "$cores" "$bin" --size "$size" --dynamic | sed "s/^{/{\"cores\": \"2, dynamic\", /" >>"$out"
done
cat "$out"
python3 - "$out" <<'PY'
import json, sys
rows = [json.loads(l) for l in open(sys.argv[1]) if l.strip()]
phases = ["start", "pick", "merge", "challenge", "panel", "coins"]
print("| size | cores | level | " + " | ".join(phases) + " | all | scene scale | stretch only |")
print("|---" * (len(phases) + 6) + "|")
def cell(f):
    return f"{f['game']['p95']:.1f} ({f['replay']['p95']:.1f})"
for r in rows:
    cells = [cell(r["phases"][p]) if p in r["phases"] else "-" for p in phases]
    s = r.get("sceneScale", {})
    scale = f"{s['median']:.2f}" if s.get("median") is not None else "-"
    if s and s.get("max") != s.get("median"):
        scale += f" (up to {s['max']:.2f})"
    stretch = r.get("stretchOnly") or {}
    bare = f"{stretch['p95']:.1f}" if stretch.get("p95") is not None else "-"
    print(f"| {r['size']} | {r['cores']} | {r['level']} | " + " | ".join(cells) + f" | {cell(r['all'])} | {scale} | {bare} |")
PY
rm -f "$out"
