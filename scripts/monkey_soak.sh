#!/usr/bin/env bash
# The long monkey soak: SEEDS seeds (default 20) of FRAMES frames each (default
# 36000, ten minutes of play) of random input through every level, under the
# test build's ASan and UBSan (`make test` makes it), PARALLEL processes at once.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${TEST_BUILD:-build/asan}
SEEDS=${SEEDS:-20} FRAMES=${FRAMES:-36000} PARALLEL=${PARALLEL:-4}
per=$(( (SEEDS + PARALLEL - 1) / PARALLEL ))
pids=()
for (( first = 1; first <= SEEDS; first += per )); do
  count=$(( first + per - 1 > SEEDS ? SEEDS - first + 1 : per ))
  CF_MONKEY_FIRST_SEED=$first CF_MONKEY_SEEDS=$count CF_MONKEY_FRAMES=$FRAMES ASAN_OPTIONS=detect_leaks=0 \
    SDL_VIDEODRIVER=offscreen "$BUILD/tests/app_tests" --gtest_filter='MonkeySoakTest.*' &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
exit $status
