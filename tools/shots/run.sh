#!/usr/bin/env bash
# Makes the screenshots of the driver scripts in this folder: each script's
# first line "# td: ARGS" gives the options of its match; the pictures go to
# shots/ under the project's root.
#
#   tools/shots/run.sh                 every script
#   tools/shots/run.sh boxes_tower     only the named ones
#
# TD_BUILD_DIR names another build folder to take td from (build-asan).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$root"
bin="${TD_BUILD_DIR:-build}"
[ -x "$bin/td" ] || { ./scripts/setup.sh && cmake -S . -B "$bin" -G Ninja && cmake --build "$bin" --target td; }
mkdir -p shots
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for f in tools/shots/*.txt; do names+=("$(basename "$f" .txt)"); done
fi
status=0
for n in "${names[@]}"; do
  f="tools/shots/$n.txt"
  args="$(sed -n '1s/^# td: //p' "$f")"
  # shellcheck disable=SC2086
  if "./$bin/td" --headless --data-dir "$(mktemp -d)" --script "$f" $args > "shots/$n.log" 2>&1; then
    echo "$n: $(grep -o 'shots/[^ ]*\.png' "$f" | tr '\n' ' ')"
  else
    echo "$n: FAILED (see shots/$n.log)"
    status=1
  fi
done
exit $status
