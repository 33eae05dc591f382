#!/usr/bin/env bash
# Installs the Debian packages the game, its tests and its benchmarks need.
# Idempotent: packages already present are left alone, and apt is not touched
# at all when nothing is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-ttf-dev libgl-dev libgles-dev libegl-dev
  libbullet-dev libsqlite3-dev nlohmann-json3-dev libcpp-httplib-dev libsodium-dev
  libgtest-dev libgmock-dev libbenchmark-dev libstb-dev
  fonts-noto-cjk fontconfig libfontconfig-dev libunibreak-dev librsvg2-dev libcairo2-dev
  xvfb xauth libgl1-mesa-dri
  mono-runtime mono-mcs
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
else
  SUDO=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
# The downloaded packages are not needed once installed; a build machine's
# disk is better left to the build.
"${SUDO[@]}" apt-get clean
