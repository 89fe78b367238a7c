#!/usr/bin/env bash
# Fetches and unpacks the Debian source packages the browser build compiles
# (SDL2, Bullet, SQLite) into $1 (default build/web-deps/src), through a private
# apt configuration so the system's own sources stay untouched. The archive and
# its key are taken from the system's own apt sources at run time.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-$root/build/web-deps/src}
apt_dir=$(dirname "$out")/apt
packages=(libsdl2 bullet sqlite3)

unpacked() { compgen -G "$out/$1-[0-9]*/" >/dev/null; }
need=()
for p in "${packages[@]}"; do
  unpacked "$p" || need+=("$p")
done
[ ${#need[@]} -eq 0 ] && exit 0

# The first deb822 stanza of the main archive (not -security, not -updates).
system_sources=/etc/apt/sources.list.d/debian.sources
uris="" signed="" suite=""
if [ -r "$system_sources" ]; then
  read -r uris signed suite < <(awk '
    BEGIN { RS=""; FS="\n" }
    {
      u=""; k=""; s=""
      for (i = 1; i <= NF; i++) {
        if ($i ~ /^URIs:/)      { sub(/^URIs:[ \t]*/, "", $i); u=$i }
        if ($i ~ /^Signed-By:/) { sub(/^Signed-By:[ \t]*/, "", $i); k=$i }
        if ($i ~ /^Suites:/)    { sub(/^Suites:[ \t]*/, "", $i); split($i, ss, /[ \t]+/); s=ss[1] }
      }
      if (u != "" && s != "" && s !~ /-(security|updates|backports)$/) { print u, k, s; exit }
    }' "$system_sources")
fi
if [ -z "$uris" ] && [ -r /etc/apt/sources.list ]; then
  # One-line format: deb [signed-by=KEY] URI SUITE COMPONENTS
  read -r uris signed suite < <(awk '
    $1 == "deb" {
      k=""; i=2
      if ($2 ~ /^\[/) { for (; i <= NF && $i !~ /\]$/; i++) if ($i ~ /signed-by=/) k=$i; if ($i ~ /signed-by=/) k=$i; i++ }
      gsub(/.*signed-by=|\]/, "", k)
      if ($(i+1) !~ /-(security|updates|backports)$/) { print $i, (k == "" ? "-" : k), $(i+1); exit }
    }' /etc/apt/sources.list)
  [ "$signed" = "-" ] && signed=""
fi
if [ -z "$uris" ] || [ -z "$suite" ]; then
  echo "web: no Debian archive found in $system_sources or /etc/apt/sources.list" >&2
  exit 1
fi

mkdir -p "$apt_dir/sources" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$out"
{
  echo "Types: deb-src"
  echo "URIs: $uris"
  echo "Suites: $suite"
  echo "Components: main"
  [ -n "$signed" ] && echo "Signed-By: $signed"
} > "$apt_dir/sources/src.sources"
# Lists and caches of our own too, so nothing of the system's apt state changes.
apt_opts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_dir/sources"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o APT::Sandbox::User=root)
echo "web: fetching Debian sources: ${need[*]}"
apt-get "${apt_opts[@]}" -qq update
cd "$out"
for p in "${need[@]}"; do
  apt-get "${apt_opts[@]}" -qq source --download-only "$p"
  dsc=$(ls -t "$p"_*.dsc | head -1)
  # apt has checked the files against the archive's signed index already.
  dpkg-source --no-check -x "$dsc" >/dev/null
done
