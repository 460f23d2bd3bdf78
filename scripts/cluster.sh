#!/usr/bin/env bash
# Tries td-server as a cluster on one machine, without containers: one
# PostgreSQL and one Redis, each with its own data under DIR, and three
# td-server instances sharing them on ports BASE, BASE+1 and BASE+2.
#
#   scripts/cluster.sh [start] [DIR]   starts everything, stops it all on Ctrl-C
#   scripts/cluster.sh stop [DIR]      stops what a detached start left running
#
# DIR defaults to ./cluster; TD_CLUSTER_PORT (7350) is the first instance's
# port, TD_CLUSTER_PG_PORT (5433) and TD_CLUSTER_REDIS_PORT (6380) the
# databases'. Everything listens on 127.0.0.1 (PostgreSQL on a unix socket in
# DIR/pg only). As root, PostgreSQL runs as the postgres system user.
# Every process logs to DIR/<name>.log. TD_CLUSTER_DETACH=1 returns after the
# start and leaves them running for `stop`.
set -euo pipefail
cd "$(dirname "$0")/.."

cmd=start
case "${1:-}" in start | stop) cmd=$1; shift ;; esac
dir=$(mkdir -p "${1:-cluster}" && cd "${1:-cluster}" && pwd)
base=${TD_CLUSTER_PORT:-7350}
pg_port=${TD_CLUSTER_PG_PORT:-5433}
redis_port=${TD_CLUSTER_REDIS_PORT:-6380}
pg_bin=/usr/lib/postgresql/15/bin
instances=3

as_pg() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

stop_all() {
  for i in $(seq $instances -1 1); do
    if [ -f "$dir/td-$i.pid" ]; then
      kill "$(cat "$dir/td-$i.pid")" 2>/dev/null || true
      rm -f "$dir/td-$i.pid"
    fi
  done
  if [ -f "$dir/redis.pid" ]; then
    kill "$(cat "$dir/redis.pid")" 2>/dev/null || true
    rm -f "$dir/redis.pid"
  fi
  if [ -f "$dir/pg/data/postmaster.pid" ]; then
    as_pg "$pg_bin/pg_ctl" -D "$dir/pg/data" -m fast -w stop >>"$dir/postgres.log" 2>&1 || true
  fi
}

if [ "$cmd" = stop ]; then
  stop_all
  echo "stopped the cluster in $dir"
  exit 0
fi

bash scripts/build.sh >/dev/null
for tool in "$pg_bin/initdb" redis-server; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/setup.sh" >&2; exit 1; }
done

# PostgreSQL: a cluster of its own under DIR/pg, made on first start.
mkdir -p "$dir/pg"
[ "$(id -u)" -eq 0 ] && chown postgres: "$dir/pg"
if [ ! -f "$dir/pg/data/PG_VERSION" ]; then
  as_pg "$pg_bin/initdb" -D "$dir/pg/data" -U td --auth=trust -E UTF8 --locale=C.UTF-8 >"$dir/postgres.log" 2>&1
fi
trap stop_all EXIT
as_pg "$pg_bin/pg_ctl" -D "$dir/pg/data" -l "$dir/pg/server.log" -w start \
  -o "-k $dir/pg -p $pg_port -c listen_addresses=" >>"$dir/postgres.log" 2>&1
conninfo="host=$dir/pg port=$pg_port dbname=td user=td"
as_pg "$pg_bin/psql" -h "$dir/pg" -p "$pg_port" -U td -d postgres -tAc \
  "SELECT 1 FROM pg_database WHERE datname = 'td'" | grep -q 1 ||
  as_pg "$pg_bin/createdb" -h "$dir/pg" -p "$pg_port" -U td td

# Redis: presence, matchmaking queues and pushes across the instances.
redis-server --port "$redis_port" --bind 127.0.0.1 --dir "$dir" --save "" --appendonly no \
  --logfile "$dir/redis.log" --daemonize no &
echo $! >"$dir/redis.pid"

# The instances: one database, one Redis, each its own port and files.
for i in $(seq 1 $instances); do
  port=$((base + i - 1))
  conf="$dir/td-$i.conf"
  cat >"$conf" <<CONF
storage = postgres
postgres = $conninfo
listen = 127.0.0.1:$port
# Cluster settings of the shared presence and queues: each instance's
# identity and the Redis all three use.
# instance_id = td-$i
# redis = 127.0.0.1:$redis_port
CONF
  # Each instance keeps its certificate beside its own file; --db names it.
  ./build/td-server --config "$conf" --db "$dir/td-$i.db" >>"$dir/td-$i.log" 2>&1 &
  echo $! >"$dir/td-$i.pid"
done

sleep 1
for i in $(seq 1 $instances); do
  kill -0 "$(cat "$dir/td-$i.pid")" 2>/dev/null || { echo "td-server $i did not start; see $dir/td-$i.log" >&2; exit 1; }
  echo "td-server $i on 127.0.0.1:$((base + i - 1)) (certificate $dir/td-$i.db.crt)"
done
echo "PostgreSQL: $conninfo"
echo "Redis: 127.0.0.1:$redis_port"
if [ "${TD_CLUSTER_DETACH:-0}" = 1 ]; then
  trap - EXIT
  echo "running; stop with: scripts/cluster.sh stop $dir"
  exit 0
fi
echo "running; Ctrl-C stops them all"
trap 'exit 0' INT TERM
wait
