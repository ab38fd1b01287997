#!/usr/bin/env bash
# Installs what is missing, builds, and starts Velkaro.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
dir=$(scripts/build.sh -DVELKARO_TESTS=OFF | tail -n 1)
exec "$dir/src/app/velkaro" "$@"
