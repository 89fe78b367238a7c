#!/usr/bin/env bash
# Installs the built package into a fresh Debian 12 (a debootstrap folder, made on
# first use from the archive this machine's apt uses) and plays a level headless
# from /usr/bin there, with no source tree in reach. Needs root.
# usage: packaging/test_in_fresh_debian.sh [BUILD_FOLDER] [CHROOT_FOLDER]
set -euo pipefail
build=${1:-build/deb}
root=${2:-build/debian12-root}
deb=$(ls -t "$build"/critter-fusion_*.deb | head -n 1)
if [ ! -x "$root/usr/bin/apt-get" ]; then
  command -v debootstrap >/dev/null || apt-get install -y -qq debootstrap
  mirror=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources)
  debootstrap --variant=minbase bookworm "$root" "$mirror"
fi
cp "$deb" "$root/tmp/"
mount -t proc proc "$root/proc"
trap 'umount "$root/proc"' EXIT
chroot "$root" apt-get update -qq
chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "/tmp/$(basename "$deb")" >/dev/null
chroot "$root" sh -c 'cd / && SDL_VIDEODRIVER=offscreen /usr/bin/critter-fusion simulate --level 1 --pick Orangutan'
chroot "$root" /usr/bin/critter-fusion --version
