#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game. Extra arguments go to td.
#
# Unless the arguments name a server (--server HOST:PORT), a local td-server
# is started on 127.0.0.1 with its database under the user's data folder, the
# game is pointed at it (trusting that server's certificate), and the server
# stops when the game ends.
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
rm -f "$portfile"
./build/td-server --db "$dir/td.db" --listen "${TD_SERVER_LISTEN:-127.0.0.1:0}" --port-file "$portfile" \
  >/dev/null 2>>"$dir/server.log" &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true' EXIT
for _ in $(seq 1 200); do
  [ -s "$portfile" ] && break
  kill -0 "$server" 2>/dev/null || { echo "td-server did not start; see $dir/server.log" >&2; exit 1; }
  sleep 0.05
done
port="$(cat "$portfile")"
./build/td --server "127.0.0.1:$port" --server-cert "$dir/td.db.crt" "$@"
