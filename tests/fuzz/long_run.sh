#!/bin/sh
# A longer run of the level fuzz target: tests/fuzz/long_run.sh [SECONDS] (600 by default).
# The corpus it grows stays in build/fuzz/level-corpus for the next run.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
FUZZ_ONLY=level LEVEL_FUZZ_SECONDS="${1:-600}" LEVEL_CORPUS="$root/build/fuzz/level-corpus" exec sh "$root/tests/fuzz/run.sh"
