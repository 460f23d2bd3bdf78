#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game. Extra arguments go to td.
#
# Unless the arguments name a server (--server HOST:PORT), a local td-server
# is started on 127.0.0.1 with its database under the user's data folder, the
# game is pointed at it (trusting that server's certificate), and the server
# stops when the game ends.
#
# Run it again while the first game is open and the second game plays through
# the same local server, as a second player with a data folder of its own
# (unless --data-dir is given): two windows on one machine can play each
# other online. The server stops with the first game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
for a in "$@"; do
  if [ "$a" = "--server" ]; then exec ./build/td "$@"; fi
done
dir="${TD_SERVER_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/td/server}"
mkdir -p "$dir"
chmod 700 "$dir"
portfile="$dir/port"
pidfile="$dir/pid"
if [ -s "$pidfile" ] && [ -s "$portfile" ] && kill -0 "$(cat "$pidfile")" 2>/dev/null; then
  data=(--data-dir "$(dirname "$dir")/player-2")
  for a in "$@"; do
    if [ "$a" = "--data-dir" ]; then data=(); fi
  done
  exec ./build/td --server "127.0.0.1:$(cat "$portfile")" --server-cert "$dir/td.db.crt" "${data[@]}" "$@"
fi
rm -f "$portfile"
./build/td-server --db "$dir/td.db" --listen "${TD_SERVER_LISTEN:-127.0.0.1:0}" --port-file "$portfile" \
  >/dev/null 2>>"$dir/server.log" &
server=$!
echo "$server" >"$pidfile"
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -f "$pidfile"' EXIT
for _ in $(seq 1 200); do
  [ -s "$portfile" ] && break
  kill -0 "$server" 2>/dev/null || { echo "td-server did not start; see $dir/server.log" >&2; exit 1; }
  sleep 0.05
done
port="$(cat "$portfile")"
./build/td --server "127.0.0.1:$port" --server-cert "$dir/td.db.crt" "$@"
