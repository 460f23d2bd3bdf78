#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-fuzz/ (the other builds are left
# as they are) and runs each over its seed corpus for a bounded time. New
# inputs the fuzzer finds go to build-fuzz/corpus/NAME, never into the tree;
# a crash leaves its input in build-fuzz/crashes/ and fails the run.
#
#   scripts/fuzz.sh                  every target, FUZZ_SECONDS (25) each
#   scripts/fuzz.sh request prefs    only the named ones
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-fuzz
seconds="${FUZZ_SECONDS:-25}"
jobs="${JOBS:-$(nproc)}"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
[ -f "$dir/build.ninja" ] || CXX=clang++ CC=clang cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTD_FUZZ=ON -DTD_BUILD_TESTS=OFF -DTD_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$dir" --parallel "$jobs" --target fuzz

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for f in fuzz/*.cpp; do names+=("$(basename "$f" .cpp)"); done
fi
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
mkdir -p "$dir/crashes"
status=0
for n in "${names[@]}"; do
  work="$dir/corpus/$n"
  mkdir -p "$work"
  log="$dir/fuzz_$n.log"
  if "$dir/fuzz_$n" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=70000 \
      -artifact_prefix="$dir/crashes/$n-" "$work" "fuzz/corpus/$n" >"$log" 2>&1; then
    echo "fuzz $n: $(grep -Eo 'Done [0-9]+ runs in [0-9]+ second' "$log" | tail -1 || true)s, $(grep -Eo 'cov: [0-9]+' "$log" | tail -1 || true)"
  else
    status=1
    echo "fuzz $n: FAILED; the end of $log:"
    tail -40 "$log"
  fi
done
exit $status
