#!/usr/bin/env bash
# Builds the game's Debian package, build/paquete/zumbel_<version>_<arch>.deb,
# installing first what building needs on Debian 12 (as root).
# Install it with: apt install ./build/paquete/zumbel_*.deb
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
bash "$raiz/tools/preparar.sh"
cd "$raiz"
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
rm -f build/paquete/zumbel_*.deb
cmake --workflow --preset paquete
ls build/paquete/zumbel_*.deb
