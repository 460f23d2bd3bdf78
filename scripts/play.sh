#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game. Extra arguments go to td.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
exec ./build/td "$@"
