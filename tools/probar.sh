#!/usr/bin/env bash
# Builds everything and runs every test: the plain build, the sanitizer
# build (AddressSanitizer and UndefinedBehaviorSanitizer), and the tests
# that open a real window, under a virtual X server.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
bash "$raiz/tools/preparar.sh"
nucleos="$(nproc)"

compila() {  # folder, extra cmake options...
  local obra="$1"; shift
  cmake -S "$raiz" -B "$obra" "$@" >/dev/null
  cmake --build "$obra" -j"$nucleos"
}

prueba() {  # folder, ctest options...
  local obra="$1"; shift
  (cd "$obra" && ctest --output-on-failure -j"$nucleos" "$@")
}

echo "== plain build"
compila "$raiz/build/pruebas" -DCMAKE_BUILD_TYPE=RelWithDebInfo
prueba "$raiz/build/pruebas" -LE ventana

echo "== sanitizer build"
compila "$raiz/build/sanitizado" -DCMAKE_BUILD_TYPE=Debug -DZUMBEL_SANITIZE=ON -DZUMBEL_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 prueba "$raiz/build/sanitizado" -LE ventana

echo "== real window"
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c "cd '$raiz/build/pruebas' && ctest --output-on-failure -L ventana"
