#!/usr/bin/env bash
# Configures and builds into build/ (or build-asan/ with VELKARO_SANITIZE=1,
# build-tsan/ with VELKARO_TSAN=1).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build
flags=()
if [ "${VELKARO_SANITIZE:-0}" = 1 ]; then
  dir=build-asan
  flags+=(-DVELKARO_SANITIZE=ON)
elif [ "${VELKARO_TSAN:-0}" = 1 ]; then
  dir=build-tsan
  flags+=(-DVELKARO_TSAN=ON)
fi
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${flags[@]}" "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)"
echo "$dir"
