#!/usr/bin/env bash
# Makes the screenshots of the driver scripts in this folder: each script's
# first line "# td: ARGS" gives the options of its match; the pictures go to
# shots/ under the project's root. "--with-server" among the ARGS starts a
# fresh td-server on 127.0.0.1 for that script and points the game at it.
#
#   tools/shots/run.sh                 every script
#   tools/shots/run.sh boxes_tower     only the named ones
#
# "--partner NAME" (with --with-server) runs the script NAME.txt in a second
# td at the same time against the same server: two players of one online
# match, each taking its own pictures. A partner script's first line is
# "# partner of NAME"; it is not run alone.
#
# "--server-outage SECONDS" (with --with-server) kills the server with
# SIGKILL when the script first dumps its state, and starts it again on the
# same database and port SECONDS later.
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
  for f in tools/shots/*.txt; do
    if sed -n '1p' "$f" | grep -q '^# partner'; then continue; fi
    names+=("$(basename "$f" .txt)")
  done
fi
status=0
for n in "${names[@]}"; do
  f="tools/shots/$n.txt"
  args="$(sed -n '1s/^# td: //p' "$f")"
  server=""
  partner=""
  if [[ " $args " =~ \ --partner\ ([^ ]+) ]]; then
    partner="${BASH_REMATCH[1]}"
    args="${args//--partner $partner/}"
  fi
  outage=""
  if [[ " $args " =~ \ --server-outage\ ([^ ]+) ]]; then
    outage="${BASH_REMATCH[1]}"
    args="${args//--server-outage $outage/}"
  fi
  if [[ " $args " == *" --with-server "* ]]; then
    args="${args//--with-server/}"
    sdir="$(mktemp -d)"
    "./$bin/td-server" --db "$sdir/td.db" --listen 127.0.0.1:0 --port-file "$sdir/port" >/dev/null 2>"$sdir/log" &
    server=$!
    for _ in $(seq 1 200); do [ -s "$sdir/port" ] && break; sleep 0.05; done
    port="$(cat "$sdir/port")"
    args="$args --server 127.0.0.1:$port --server-cert $sdir/td.db.crt"
  fi
  # shellcheck disable=SC2086
  ok=0
  pok=0
  if [ -n "$partner" ]; then
    "./$bin/td" --headless --data-dir "$(mktemp -d)" --script "tools/shots/$partner.txt" $args \
      > "shots/$partner.log" 2>&1 &
    partnerPid=$!
  fi
  rm -f "shots/$n.log"  # the outage waits for this run's first dump, not the last run's
  "./$bin/td" --headless --data-dir "$(mktemp -d)" --script "$f" $args > "shots/$n.log" 2>&1 &
  tdPid=$!
  if [ -n "$outage" ] && [ -n "$server" ]; then
    while kill -0 "$tdPid" 2>/dev/null && ! grep -qs '^{' "shots/$n.log"; do sleep 0.05; done
    kill -KILL "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
    sleep "$outage"
    "./$bin/td-server" --db "$sdir/td.db" --listen "127.0.0.1:$port" >/dev/null 2>>"$sdir/log" &
    server=$!
  fi
  wait "$tdPid" || ok=$?
  if [ -n "$partner" ]; then
    wait "$partnerPid" || pok=$?
    if [ $pok -ne 0 ]; then
      echo "$partner: FAILED (see shots/$partner.log)"
      status=1
    else
      echo "$partner: $(grep -o 'shots/[^ ]*\.png' "tools/shots/$partner.txt" | tr '\n' ' ')"
    fi
  fi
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
