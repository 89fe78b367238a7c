#!/usr/bin/env bash
# Checks the package CPack made in the given build folder: lintian, the desktop
# entry and the AppStream metadata. Lines we accept are listed in lintian-overrides.
set -euo pipefail
build=${1:?usage: check_deb.sh BUILD_FOLDER}
here=$(cd "$(dirname "$0")" && pwd)
deb=$(ls -t "$build"/critter-fusion_*.deb | head -n 1)
desktop-file-validate "$here/critter-fusion.desktop"
appstreamcli validate --no-net "$here/critter-fusion.metainfo.xml"
# lintian exits non-zero on errors; warnings and below are printed for a person to read.
lintian --info --display-info --suppress-tags-from-file "$here/lintian-accepted" "$deb"
echo "built $deb"
echo "install it with: sudo apt install ./$deb"
