#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang in build-fuzz/ (AddressSanitizer,
# UndefinedBehaviorSanitizer, libFuzzer; no GUI) and runs each one: first on its
# regression inputs (tests/fuzz/regressions/<name>/), then for a bounded time
# from its seed corpus (tests/fuzz/corpus/<name>/). Exits non-zero when a
# target finds a fault; what it found is kept in build-fuzz/fuzz-artifacts/.
#
#   VELKARO_FUZZ_SECONDS  fuzzing time per target (default 20; 0: inputs only)
#   VELKARO_FUZZ_SEED     libFuzzer's random seed (default 1)
#   VELKARO_FUZZ_TARGETS  names to run, e.g. "markup_document ini_file" (default: all)
#   VELKARO_WERROR        1: compiler warnings are errors, 0: they are not (unset: as
#                         build-fuzz/ was configured; scripts/test.sh sets 1)
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1

dir=build-fuzz
seconds=${VELKARO_FUZZ_SECONDS:-20}
seed=${VELKARO_FUZZ_SEED:-1}
targets=${VELKARO_FUZZ_TARGETS:-$(ls tests/fuzz/corpus)}
werror=()
case "${VELKARO_WERROR:-}" in
  1) werror=(-DVELKARO_WERROR=ON) ;;
  0) werror=(-DVELKARO_WERROR=OFF) ;;
esac

CC=${VELKARO_FUZZ_CC:-clang} CXX=${VELKARO_FUZZ_CXX:-clang++} \
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELKARO_FUZZ=ON \
  -DVELKARO_GUI=OFF -DVELKARO_TESTS=OFF "${werror[@]}" >/dev/null || exit 1
cmake --build "$dir" -j "$(nproc)" --target velkaro_fuzz || exit 1

# Saves are flushed to disk; a memory-backed folder keeps the file targets fast.
scratch=$(mktemp -d /dev/shm/velkaro-fuzz.XXXXXX 2>/dev/null || mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export VELKARO_FUZZ_TMP=$scratch
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
if ! command -v llvm-symbolizer >/dev/null; then
  symbolizer=$(printf '%s\n' /usr/bin/llvm-symbolizer-* | sort -V | tail -n 1)
  [ -x "$symbolizer" ] && export ASAN_SYMBOLIZER_PATH=$symbolizer
fi

# The lines of a libFuzzer log that say what went wrong.
finding() {
  grep -E -A3 "property failed|runtime error|ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)" "$1" |
    grep -v -E "^ +#[0-9]+ " | head -n 12 | sed 's/^/    /'
}

echo "fuzz: seed $seed, ${seconds}s per target"
failed=()
for name in $targets; do
  bin=$dir/tests/fuzz/fuzz_$name
  artifacts=$dir/fuzz-artifacts/$name
  work=$dir/fuzz-corpus/$name
  mkdir -p "$artifacts" "$work"
  log=$artifacts/last.log

  for input in tests/fuzz/regressions/"$name"/*; do
    [ -f "$input" ] || continue
    if "$bin" -artifact_prefix="$artifacts/" "$input" >"$log" 2>&1; then
      echo "fuzz_$name: regression $(basename "$input") passes"
    else
      echo "fuzz_$name: regression $(basename "$input") FAILS"
      finding "$log"
      failed+=("$name/$(basename "$input")")
    fi
  done

  [ "$seconds" = 0 ] && { "$bin" -runs=0 "tests/fuzz/corpus/$name" >"$log" 2>&1 ||
    { echo "fuzz_$name: seed corpus FAILS"; finding "$log"; failed+=("$name/corpus"); }; continue; }
  "$bin" -max_total_time="$seconds" -seed="$seed" -timeout=25 -max_len=8192 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" "$work" "tests/fuzz/corpus/$name" \
    >"$log" 2>&1
  status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  if [ "$status" = 0 ]; then
    echo "fuzz_$name: ${runs:-?} executions, nothing found"
  else
    echo "fuzz_$name: FOUND a fault after ${runs:-?} executions (exit $status)"
    finding "$log"
    find "$artifacts" -maxdepth 1 -type f ! -name last.log -printf '%T@ %p\n' | sort -n |
      tail -n 1 | sed 's/^[^ ]* /    input: /'
    failed+=("$name")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: FAILED: ${failed[*]}"
  exit 1
fi
echo "fuzz: all targets passed"
