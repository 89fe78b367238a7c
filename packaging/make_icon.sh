#!/usr/bin/env bash
# Makes the desktop icons from the game's own art: the Fire Giant's face as it shows
# off after the merge in level 4, drawn by `critter-fusion shot` and cut out with ImageMagick.
# usage: packaging/make_icon.sh path/to/critter-fusion
set -euo pipefail
bin=${1:?usage: make_icon.sh path/to/critter-fusion}
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
SDL_VIDEODRIVER=offscreen "$bin" shot --assets "$here/../Assets" --out "$tmp/fusion.png" \
  --level 4 --at 4.5 --pick Fire,Orangutan --size 1080x1920 >/dev/null
# A square around the head and its flames, with rounded corners on a clear ground.
convert "$tmp/fusion.png" -crop 440x440+320+278 +repage -resize 256x256 \
  \( -size 256x256 xc:black -fill white -draw "roundrectangle 0,0,255,255,44,44" \) \
  -alpha off -compose CopyOpacity -composite -strip "$here/icon-256.png"
convert "$here/icon-256.png" -resize 64x64 -strip "$here/icon-64.png"
