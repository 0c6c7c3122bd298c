#!/usr/bin/env bash
# Checks the sources' style, then builds everything and runs every test,
# warnings as errors: the plain GCC build, the sanitizer build
# (AddressSanitizer and UndefinedBehaviorSanitizer) with the window's tests
# under a virtual X server, the window's tests in the plain build, and the
# whole tree built with clang in Release and its tests, every loader's
# fuzz target run briefly; last the Debian package, built, checked,
# installed, played and removed.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
bash "$raiz/tools/preparar.sh"
nucleos="$(nproc)"
pantalla=(xvfb-run -a -s "-screen 0 1280x1024x24")

# Every C++ source and header must already follow .clang-format; this fails
# in seconds, before anything is built. Outside a git checkout the folders
# that hold sources are searched instead.
fuentes() {  # NUL-separated paths from the project root, files that exist
  if git -C "$raiz" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$raiz" ls-files -z '*.cpp' '*.h' | while IFS= read -r -d '' f; do
      if [ -f "$raiz/$f" ]; then printf '%s\0' "$f"; fi
    done
  else
    (cd "$raiz" && find src tests bench tools -type f \( -name '*.cpp' -o -name '*.h' \) -print0)
  fi
}
echo "== style (clang-format)"
(cd "$raiz" && fuentes | xargs -0 -r clang-format --dry-run --Werror --style=file)

compila() {  # folder, extra cmake options...
  local obra="$1"; shift
  cmake -S "$raiz" -B "$obra" -DZUMBEL_WERROR=ON "$@" >/dev/null
  cmake --build "$obra" -j"$nucleos"
}

prueba() {  # folder, ctest options...
  local obra="$1"; shift
  (cd "$obra" && ctest --output-on-failure -j"$nucleos" "$@")
}

# The window's tests share one X server and look at its screen: one at a time.
prueba_ventana() {  # folder
  "${pantalla[@]}" bash -c "cd '$1' && ctest --output-on-failure -L ventana"
}

echo "== plain build (GCC)"
compila "$raiz/build/pruebas" -DCMAKE_BUILD_TYPE=RelWithDebInfo
prueba "$raiz/build/pruebas" -LE ventana

echo "== sanitizer build"
compila "$raiz/build/sanitizado" -DCMAKE_BUILD_TYPE=Debug -DZUMBEL_SANITIZE=ON -DZUMBEL_BENCH=OFF
export ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0
export UBSAN_OPTIONS=print_stacktrace=1
# Only leaks inside third-party libraries are suppressed; see the file.
export LSAN_OPTIONS="suppressions=$raiz/tools/lsan_terceros.supp:print_suppressions=0"
prueba "$raiz/build/sanitizado" -LE ventana
echo "== real window, sanitizer build"
prueba_ventana "$raiz/build/sanitizado"
unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS

echo "== real window, plain build"
prueba_ventana "$raiz/build/pruebas"

echo "== clang, Release"
compila "$raiz/build/clang" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++
prueba "$raiz/build/clang" -LE ventana

echo "== fuzz targets, a few seconds each"
ZUMBEL_NUCLEOS="$nucleos" bash "$raiz/tools/fuzz.sh" 5

echo "== the Debian package, installed and played from its menu entry"
bash "$raiz/tools/probar_paquete.sh"

# The page: built by emscripten, served locally and played in headless
# Chromium (real time: the hall of fame's IndexedDB needs it), its step at
# level 00 held against the window's.
echo "== the page in a browser"
export NODE_PATH=/usr/share/nodejs
(cd "$raiz" && cmake --preset web >/dev/null && cmake --build --preset web -j"$nucleos")
/usr/bin/python3 "$raiz/tests/web/navegador.py" "$raiz/build/web" --ventana "$raiz/build/pruebas/banco_fases_ventana"
