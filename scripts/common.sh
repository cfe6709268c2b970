#!/usr/bin/env bash
# Shared by scripts/play and scripts/test: installs what the build needs, then configures and builds.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${SOFTSERVE_BUILD_DIR:-$ROOT/build}

# The Debian packages the build, the tests and the game need.
PACKAGES=(
    build-essential cmake ninja-build pkg-config
    libsdl2-dev libsdl2-ttf-dev libepoxy-dev libegl-dev libegl1-mesa-dev libgl1-mesa-dri libegl-mesa0
    libglm-dev libsqlite3-dev nlohmann-json3-dev libstb-dev libpng-dev libcli11-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libavcodec-dev libavformat-dev libavutil-dev libswscale-dev
    fonts-noto-cjk fonts-dejavu-core fonts-cherrybomb
    desktop-file-utils man-db
)

ensure_packages() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "installing: ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq
        apt-get install -y -qq --no-install-recommends "${missing[@]}"
    else
        echo "missing Debian packages; install them with:" >&2
        echo "  sudo apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
}

jobs() {
    local n
    n=$(nproc 2>/dev/null || echo 2)
    echo "${SOFTSERVE_JOBS:-$n}"
}

configure_and_build() {
    local extra=("$@")
    cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${extra[@]}" >/dev/null
    cmake --build "$BUILD_DIR" -j "$(jobs)"
}
