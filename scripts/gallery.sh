#!/bin/bash
# Renders the gallery in docs/gallery/: for every level, one contact sheet of
# the start, the merge, the challenge, the win panel and a lose panel, at
# 540x960 (9:16), 1080x2340 (9:19.5) and 768x1024 (3:4).
# Needs a built critter-fusion (make build) and ImageMagick's montage.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${BIN:-build/release/critter-fusion}
out=docs/gallery
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"

# One winning and one losing pick per level, with their merge and panel times.
"$bin" simulate --all --json > "$tmp/runs.json"
python3 - "$tmp/runs.json" > "$tmp/plan.txt" <<'PY'
import json, sys
best = {}
for line in open(sys.argv[1]):
    r = json.loads(line)
    slot = best.setdefault(r["level"], {})
    if r["outcome"] in ("win", "lose") and r["outcome"] not in slot:
        slot[r["outcome"]] = r
for level in sorted(best):
    w, l = best[level]["win"], best[level]["lose"]
    print(level, ",".join(w["picks"]), w["mergeAt"], w["panelAt"], ",".join(l["picks"]), l["panelAt"])
PY

sizes="540x960 1080x2340 768x1024"
while read -r level win merge winPanel lose losePanel; do
  for size in $sizes; do
    s() { "$bin" shot --out "$tmp/l${level}_${size}_$1.png" --size "$size" --level "$level" "${@:2}" > /dev/null; }
    s 1start &
    s 2merge --pick "$win" --at "$(python3 -c "print($merge + 1.0)")" &
    s 3challenge --pick "$win" --at "$(python3 -c "print($merge + 11.0)")" &
    s 4win --pick "$win" --at "$(python3 -c "print($winPanel + 0.8)")" &
    s 5lose --pick "$lose" --at "$(python3 -c "print($losePanel + 0.8)")" &
    wait
  done
  rows=()
  for size in $sizes; do
    montage "$tmp"/l"${level}"_"${size}"_*.png -tile x1 -geometry 200x+4+4 -background '#2a1d4a' "$tmp/row_$size.png"
    rows+=("$tmp/row_$size.png")
  done
  montage "${rows[@]}" -tile 1x -geometry +0+0 -background '#2a1d4a' -quality 80 "$out/level$(printf %02d "$level").jpg"
  echo "level $level: win $win, lose $lose -> $out/level$(printf %02d "$level").jpg"
done < "$tmp/plan.txt"
