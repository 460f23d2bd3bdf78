#!/usr/bin/env bash
# Runs td-server alone, in the foreground, with its database under the
# user's data folder (or the folder named by TD_SERVER_DIR). Extra arguments
# go to td-server, e.g. --listen 0.0.0.0:7350 or --config FILE.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
dir="${TD_SERVER_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/td/server}"
mkdir -p "$dir"
chmod 700 "$dir"
exec ./build/td-server --db "$dir/td.db" --listen "${TD_SERVER_LISTEN:-127.0.0.1:7350}" "$@"
