#!/bin/sh
# Builds and runs the markup parse benchmark in its own build folder.
# Usage: bench/run_markup.sh [megabytes] [rounds]
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-bench"
if ! pkg-config --exists pugixml 2>/dev/null && [ ! -f /usr/include/pugixml.hpp ]; then
  echo "pugixml is needed for the comparison: apt-get install libpugixml-dev" >&2
  exit 1
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELKARO_BENCH=ON \
  -DVELKARO_TESTS=OFF -DVELKARO_GUI=OFF >/dev/null
cmake --build "$build" --target markup_parse_bench
"$build/bench/markup_parse_bench" "$@"
