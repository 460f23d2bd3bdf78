#!/usr/bin/env bash
# The fault tests in one command: installs what is missing, builds, then runs
# the tests that hurt td-server and its databases on purpose (slow and
# stalled clients, oversized frames, SIGKILL during account writes, during
# matches and amid results, a PostgreSQL restart, a Redis restart under three
# instances) and the game's side of a server that goes away mid-match or
# while the players are in the menus. Each starts its own td-server,
# PostgreSQL and Redis on 127.0.0.1 and removes them afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
ctest --test-dir build --output-on-failure --timeout 600 --parallel "${JOBS:-4}" \
  -R 'ServerFaults\.|ServerCluster\.ASearcherWhoseInstanceDied|ServerCluster\.AfterRedisRestarts|MatchRelayOnPostgres\.ADatabaseRestart|OnlineMatch\.AServer|OnlineMatch\.AGameKilled'
