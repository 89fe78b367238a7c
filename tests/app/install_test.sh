#!/usr/bin/env bash
# An installed program runs on the data installed beside it, from any folder,
# and answers --help and --version.
# usage: install_test.sh BUILD_FOLDER VERSION
set -euo pipefail
build=$1 version=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cmake --install "$build" --prefix "$tmp/usr" >/dev/null
bin=$tmp/usr/bin/critter-fusion
data=$tmp/usr/share/critter-fusion
for f in scene.json levels/level01.json; do test -f "$data/$f" || { echo "not installed: $f"; exit 1; }; done
for f in applications/org.critterfusion.CritterFusion.desktop metainfo/org.critterfusion.CritterFusion.metainfo.xml \
         icons/hicolor/256x256/apps/critter-fusion.png man/man6/critter-fusion.6.gz doc/critter-fusion/copyright; do
  test -f "$tmp/usr/share/$f" || { echo "not installed: $f"; exit 1; }
done

cd "$tmp"  # no Assets folder here
[ "$("$bin" --version)" = "critter-fusion $version" ] || { echo "--version: $("$bin" --version)"; exit 1; }
"$bin" --help | grep -q "usage: critter-fusion" || { echo "--help printed no usage"; exit 1; }
"$bin" simulate --level 1 --pick Orangutan --json | grep -q '"outcome": *"win"' || { echo "simulate did not win"; exit 1; }

# It is the installed copy that is read: break it and check names that folder.
echo '{' > "$data/scene.json"
if "$bin" check > out.txt 2> err.txt; then echo "check passed broken installed data"; exit 1; fi
grep -q "in $data" err.txt || { echo "check read another folder:"; cat err.txt; exit 1; }
echo "ok"
