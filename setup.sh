#!/usr/bin/env bash
# Installs everything Tovik needs on Debian 12 and builds it.
#   ./setup.sh            install packages, build plug-in, test host, tests and benchmarks
#   ./setup.sh --install  the same, then copy Tovik.vst3 into ~/.vst3 and Tovik.clap into ~/.clap
set -euo pipefail
cd "$(dirname "$0")"

install_plugins=0
for arg in "$@"; do
    case "$arg" in
        --install) install_plugins=1 ;;
        *) echo "usage: $0 [--install]" >&2; exit 2 ;;
    esac
done

packages=(
    build-essential cmake ninja-build pkg-config
    juce-modules-source
    libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxcomposite-dev libxcursor-dev
    libxext-dev libxinerama-dev libxrandr-dev libxrender-dev libxtst-dev libgl-dev libgl1-mesa-dri libcurl4-openssl-dev
    libpng-dev libjpeg-dev zlib1g-dev libvorbis-dev libogg-dev libflac-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$jobs"

if [ "$install_plugins" -eq 1 ]; then
    mkdir -p "$HOME/.vst3"
    rm -rf "$HOME/.vst3/Tovik.vst3"
    cp -r build/Tovik_artefacts/Release/VST3/Tovik.vst3 "$HOME/.vst3/"
    echo "installed $HOME/.vst3/Tovik.vst3"

    mkdir -p "$HOME/.clap"
    install -m 755 build/Tovik_artefacts/Release/CLAP/Tovik.clap "$HOME/.clap/Tovik.clap"
    echo "installed $HOME/.clap/Tovik.clap"
fi
