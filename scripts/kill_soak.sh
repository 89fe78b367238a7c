#!/usr/bin/env bash
# The long kill test: SIGKILLs a child playing rewards on a real settings file
# KILLS times (default 200) and checks every file left behind. Needs the test
# build (`make test` makes it).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${TEST_BUILD:-build/asan}
CF_KILLS=${KILLS:-200} CF_KILL_SEED=${SEED:-15} ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=offscreen \
  "$BUILD/tests/app_tests" --gtest_filter='KillTest.*'
