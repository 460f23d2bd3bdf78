#!/usr/bin/env bash
# Configures (once) and builds everything into build/. JOBS sets the number
# of compile jobs (default: one per core).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
[ -f build/build.ninja ] || cmake -S . -B build -G Ninja "${launcher[@]}"
cmake --build build --parallel "${JOBS:-$(nproc)}"
