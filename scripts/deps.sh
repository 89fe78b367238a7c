#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
# Extra package names on the command line are installed the same way.
set -euo pipefail
pkgs=("$@"
      build-essential cmake pkg-config libsdl2-dev libgles-dev libegl-dev libgl1-mesa-dri
      libglm-dev libstb-dev libbullet-dev libsqlite3-dev libspdlog-dev libfmt-dev
      nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core clang
      python3 python3-jsonschema libtinygltf-dev libimgui-dev sox libsox-fmt-base mold)
missing=()
for p in "${pkgs[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo_cmd apt-get update -qq
$sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
