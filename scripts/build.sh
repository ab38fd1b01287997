#!/usr/bin/env bash
# Configures and builds into build/ (or build-asan/ with VELKARO_SANITIZE=1,
# build-tsan/ with VELKARO_TSAN=1). VELKARO_WERROR=1 makes compiler warnings
# errors, VELKARO_WERROR=0 does not; unset, the folder keeps what it had.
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
case "${VELKARO_WERROR:-}" in
  1) flags+=(-DVELKARO_WERROR=ON) ;;
  0) flags+=(-DVELKARO_WERROR=OFF) ;;
esac
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${flags[@]}" "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)"
echo "$dir"
