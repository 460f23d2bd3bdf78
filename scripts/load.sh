#!/usr/bin/env bash
# The load test in one command: builds, starts a fresh td-server on SQLite
# (a temporary folder, a free port on 127.0.0.1, the password KDF at its
# smallest so that hashing is not what is measured) pinned to one core, runs
# the td_load swarm against it on the other cores, prints its table and
# stops the server. Arguments go to td_load, e.g.
#   scripts/load.sh --players 2400 --match-seconds 60 --run-seconds 120 --ramp 20
#
# Several instances: with LOAD_SERVERS=HOST:PORT,HOST:PORT,... and
# LOAD_CA=CERT[,CERT...] no server is started and the swarm is spread over
# those (for example the three instances that scripts/cluster.sh starts);
# LOAD_SERVER_PIDS=PID,... lets it report their CPU use.
# LOAD_SERVER_CORE picks the server's core (default 0); the swarm gets the
# next LOAD_SWARM_CORES cores (default 4). JOBS sets the build's jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh >/dev/null
ulimit -n "$(ulimit -Hn)" 2>/dev/null || true

core="${LOAD_SERVER_CORE:-0}"
swarm_cores="${LOAD_SWARM_CORES:-4}"
last=$(( $(nproc) - 1 ))
first_swarm=$(( core + 1 > last ? 0 : core + 1 ))
end_swarm=$(( first_swarm + swarm_cores - 1 > last ? last : first_swarm + swarm_cores - 1 ))
swarm=(taskset -c "$first_swarm-$end_swarm" ./build/td_load --threads "$swarm_cores")

if [ -n "${LOAD_SERVERS:-}" ]; then
  extra=()
  [ -n "${LOAD_SERVER_PIDS:-}" ] && extra=(--server-pid "$LOAD_SERVER_PIDS")
  echo "swarm against $LOAD_SERVERS"
  exec "${swarm[@]}" --servers "$LOAD_SERVERS" --ca "${LOAD_CA:?LOAD_CA must name the certificates to trust}" \
    "${extra[@]}" "$@"
fi

dir="$(mktemp -d)"
server_pid=""
stop() {
  if [ -n "$server_pid" ] && kill -0 "$server_pid" 2>/dev/null; then
    kill -TERM "$server_pid"
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$dir"
}
trap stop EXIT

cat >"$dir/td-server.conf" <<EOF
# The KDF at its smallest: sign-ins are measured without the password hash.
kdf_ops = 1
kdf_mem_kib = 8
EOF
taskset -c "$core" ./build/td-server --db "$dir/td.db" --listen 127.0.0.1:0 --config "$dir/td-server.conf" \
  --port-file "$dir/port" >"$dir/server.out" 2>"$dir/server.log" &
server_pid=$!
for _ in $(seq 200); do
  [ -s "$dir/port" ] && break
  kill -0 "$server_pid" 2>/dev/null || { cat "$dir/server.log" >&2; exit 1; }
  sleep 0.05
done
[ -s "$dir/port" ] || { echo "td-server did not start" >&2; cat "$dir/server.log" >&2; exit 1; }
port="$(cat "$dir/port")"
echo "td-server on 127.0.0.1:$port, pid $server_pid, core $core; swarm on cores $first_swarm-$end_swarm"

status=0
"${swarm[@]}" --servers "127.0.0.1:$port" --ca "$dir/td.db.crt" --server-pid "$server_pid" "$@" || status=$?
echo "server log: $(wc -l <"$dir/server.log") lines; its last lines:"
tail -n 3 "$dir/server.log"
exit "$status"
