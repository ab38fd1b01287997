#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Exits non-zero when
# any test fails; ends with CTest's summary.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
dir=$(scripts/build.sh | tail -n 1)
cd "$dir"
export QT_QPA_PLATFORM=offscreen
exec ctest -j "$(nproc)" --output-on-failure --timeout 900
