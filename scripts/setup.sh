#!/usr/bin/env bash
# Installs the Debian packages the game needs, when any is missing.
# Runs apt-get as root, or through sudo; when neither is possible it prints
# the install line to run and stops.
set -euo pipefail
PACKAGES=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libimgui-dev libstb-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libbox2d-dev libboost-graph-dev
  fonts-dejavu-core
  libssl-dev libsqlite3-dev libsodium-dev libasio-dev openssl
  libpqxx-dev postgresql postgresql-client redis-server
  clang libclang-rt-dev
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
line="apt-get update && apt-get install -y ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q && apt-get install -y -q "${missing[@]}"
elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
  sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
  sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
else
  echo "These packages are missing. Install them as root, then run this again:" >&2
  echo "  sudo sh -c '$line'" >&2
  exit 1
fi
