#!/usr/bin/env bash
# Installs what building and testing need on Debian 12, when it is missing.
set -euo pipefail

# clang: the second compiler of the test command; its runtime for the fuzzer.
# clang-format: the test command checks the style first.
# dpkg-dev, file: CPack finds the package's dependencies; lintian, desktop-file-utils,
# appstream, man-db: the package's checks.
# emscripten, chromium, python3-websocket: the page, built and played in a browser.
# python3: the benchmark report's table (tools/rendimiento.sh).
# libcpp-httplib-dev, nlohmann-json3-dev, libsqlite3-dev, libpqxx-dev: the world hall of fame's
# server; postgresql-15, postgresql-client-15: the throwaway cluster its tests run it on;
# libcurl4-openssl-dev: the game sends its games to such a server.
# mingw-w64 (POSIX threads), ninja-build, dpkg-dev, zip: the Windows build and its libraries
# from Debian's sources; wine64, unzip, openssl: its tests (openssl: the certificates of libcurl's
# HTTPS tests, under Wine and in the window).
paquetes=(g++ clang libclang-rt-14-dev clang-format cmake make pkg-config libsdl2-dev libpng-dev libinih-dev libgtest-dev libbenchmark-dev
          binutils xvfb xauth x11-utils xdotool imagemagick
          dpkg-dev file lintian desktop-file-utils appstream man-db emscripten chromium python3-websocket python3
          libcpp-httplib-dev nlohmann-json3-dev libsqlite3-dev libpqxx-dev postgresql-15 postgresql-client-15
          libcurl4-openssl-dev
          g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 ninja-build zip unzip wine64 openssl)
faltan=()
for p in "${paquetes[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || faltan+=("$p")
done
if ((${#faltan[@]})); then
  echo "Installing: ${faltan[*]}"
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages and not root: run as root, or: apt-get install ${faltan[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${faltan[@]}"
fi
