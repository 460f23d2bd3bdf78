#!/usr/bin/env bash
# Makes the screenshots of the driver scripts in this folder: each script's
# first line "# td: ARGS" gives the options of its match; the pictures go to
# shots/ under the project's root. "--with-server" among the ARGS starts a
# fresh td-server on 127.0.0.1 for that script and points the game at it.
#
#   tools/shots/run.sh                 every script
#   tools/shots/run.sh boxes_tower     only the named ones
#
# TD_BUILD_DIR names another build folder to take td from (build-asan).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$root"
bin="${TD_BUILD_DIR:-build}"
[ -x "$bin/td" ] && [ -x "$bin/td-server" ] ||
  { ./scripts/setup.sh && cmake -S . -B "$bin" -G Ninja && cmake --build "$bin" --target td td-server; }
mkdir -p shots
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for f in tools/shots/*.txt; do names+=("$(basename "$f" .txt)"); done
fi
status=0
for n in "${names[@]}"; do
  f="tools/shots/$n.txt"
  args="$(sed -n '1s/^# td: //p' "$f")"
  server=""
  if [[ " $args " == *" --with-server "* ]]; then
    args="${args//--with-server/}"
    sdir="$(mktemp -d)"
    "./$bin/td-server" --db "$sdir/td.db" --listen 127.0.0.1:0 --port-file "$sdir/port" >/dev/null 2>"$sdir/log" &
    server=$!
    for _ in $(seq 1 200); do [ -s "$sdir/port" ] && break; sleep 0.05; done
    args="$args --server 127.0.0.1:$(cat "$sdir/port") --server-cert $sdir/td.db.crt"
  fi
  # shellcheck disable=SC2086
  ok=0
  "./$bin/td" --headless --data-dir "$(mktemp -d)" --script "$f" $args > "shots/$n.log" 2>&1 || ok=$?
  if [ -n "$server" ]; then
    # Asked to stop, the server exits with 0; anything else (a crash, a
    # sanitizer's report) fails the script. Its log is kept beside td's.
    kill "$server" 2>/dev/null || true
    sok=0
    wait "$server" 2>/dev/null || sok=$?
    cp "$sdir/log" "shots/$n.server.log"
    if [ $sok -ne 0 ]; then
      echo "$n: td-server ended with status $sok (see shots/$n.server.log)"
      status=1
    fi
  fi
  if [ $ok -eq 0 ]; then
    echo "$n: $(grep -o 'shots/[^ ]*\.png' "$f" | tr '\n' ' ')"
  else
    echo "$n: FAILED (see shots/$n.log)"
    status=1
  fi
done
exit $status
