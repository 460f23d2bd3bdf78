#!/usr/bin/env bash
# Builds the game and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/ (the normal build/ is left as it
# is), then runs the whole suite and every shot script with leak checking on.
#
#   scripts/sanitize.sh            build, run the suite and the shot scripts
#   scripts/sanitize.sh --build    only build
#   scripts/sanitize.sh --shots    only build and run the shot scripts
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-asan
jobs="${JOBS:-$(nproc)}"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
[ -f "$dir/build.ninja" ] || cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTD_SANITIZE=ON -DTD_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$dir" --parallel "$jobs"
[ "${1:-}" = --build ] && exit 0

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=1:strict_init_order=1:check_initialization_order=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
status=0
if [ "${1:-}" != --shots ]; then
  ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" --timeout 1800 || status=1
fi
TD_BUILD_DIR="$dir" tools/shots/run.sh || status=1
exit $status
