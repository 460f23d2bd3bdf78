#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the suite, then the
# suite and the shot scripts again under the sanitizers (scripts/sanitize.sh),
# then each fuzz target for a bounded time (scripts/fuzz.sh). Every part runs
# even when one before it failed; any failure fails the whole. JOBS sets the
# number of parallel jobs (default: one per core).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${JOBS:-$(nproc)}"
export JOBS="$jobs"
step() {
  local name="$1" start=$SECONDS
  shift
  if "$@"; then
    echo "== $name: passed in $((SECONDS - start)) s"
  else
    echo "== $name: FAILED after $((SECONDS - start)) s"
    status=1
  fi
}
status=0
bash scripts/build.sh
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
step "test suite" ctest --test-dir build --output-on-failure --parallel "$jobs" --timeout 600
step "sanitizers" bash scripts/sanitize.sh
step "fuzzing" bash scripts/fuzz.sh
exit $status
