#!/usr/bin/env bash
# Installs what is missing, builds, runs the fuzz targets for a short while
# (scripts/fuzz.sh; VELKARO_FUZZ=0 leaves them out) and runs every test.
# Exits non-zero when any test or fuzz target fails; ends with CTest's summary.
# Compiler warnings are errors here (VELKARO_WERROR=0 builds without that).
set -euo pipefail
cd "$(dirname "$0")/.."
export VELKARO_WERROR=${VELKARO_WERROR:-1}
scripts/setup.sh
# Tests on: scripts/run.sh configures the same folder without them.
dir=$(scripts/build.sh -DVELKARO_TESTS=ON | tail -n 1)

fuzz_status=0
if [ "${VELKARO_FUZZ:-1}" != 0 ]; then
  scripts/fuzz.sh || fuzz_status=$?
fi

cd "$dir"
export QT_QPA_PLATFORM=offscreen
# Races inside the distribution's Qt (not built with ThreadSanitizer) are
# left out; see the file for why.
export TSAN_OPTIONS="suppressions=$PWD/../tests/tsan.supp ${TSAN_OPTIONS:-}"
test_status=0
ctest -j "$(nproc)" --output-on-failure --no-tests=error --timeout 900 || test_status=$?
if [ "$fuzz_status" != 0 ]; then
  echo "Fuzz targets FAILED (see the fuzz: lines above)."
fi
[ "$test_status" = 0 ] && [ "$fuzz_status" = 0 ]
