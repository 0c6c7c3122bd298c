#!/usr/bin/env bash
# The whole check, warnings as errors everywhere. After installing what is
# missing (tools/preparar.sh) it checks the style and builds and tests the
# plain build, which everything after it uses; then four lanes run side
# by side, each stopping at its first stage that fails:
#   sanitizers: preset asan (AddressSanitizer and UndefinedBehaviorSanitizer)
#     built, its tests, then its window tests, each on a virtual X server of
#     its own
#   server and window: the data made again in one step (tools/rehace_datos.sh)
#     on a copy; the world hall of fame's server (SQLite and PostgreSQL, its
#     table in Chromium, a short load run); the plain build's window tests;
#     every loader's fuzz target and the recording reader's, a few seconds
#     each; the Debian package built, checked, installed, played and
#     removed; the play script (tools/jugar.sh) with a recorded game
#   Windows: the zip (preset windows, its libraries from Debian's sources,
#     once per build tree) built and played under Wine; then preset clang
#     and preset gcc (Release) built, and their tests
#   page: built by emscripten and played in headless Chromium, its
#     recordings replayed on the in-memory machine and the reverse, and the
#     page served by the world hall of fame's server
# Most of what the lanes test runs at the real pace of a window, a browser
# or Wine and leaves the processors idle; the builds beside it run niced.
# Each stage says how many seconds it took; a lane's report is printed
# whole when every lane has ended (the failed ones last), then the run's
# time.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
# No test or benchmark reads the settings or window state of whoever runs
# this, nor writes them or the log in their home; a test that wants settings names its own file.
export ZUMBEL_AJUSTES=""
export ZUMBEL_REGISTRO=""
# A stage starts with its title; the one before it ends there, saying how
# many seconds it took.
SECONDS=0
etapa_titulo=""
etapa_desde=0
termina_etapa() {
  if [ -n "$etapa_titulo" ]; then
    echo "== $etapa_titulo: $((SECONDS - etapa_desde)) s"
  fi
  etapa_titulo=""
}
etapa() {  # title
  termina_etapa
  etapa_titulo="$1"
  etapa_desde=$SECONDS
  echo "== $1"
}
# Also when a stage fails: how far it got, and the whole run's time.
trap 'termina_etapa; echo "== all stages: $SECONDS s"' EXIT

etapa "packages (tools/preparar.sh)"
bash "$raiz/tools/preparar.sh"
nucleos="$(nproc)"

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
etapa "style (clang-format)"
(cd "$raiz" && fuentes | xargs -0 -r clang-format --dry-run --Werror --style=file)

# Every build is a preset of CMakePresets.json, which holds its settings
# (build type, warnings as errors, sanitizers and their environment, the
# compiler) in one place; this script only runs them.
cd "$raiz"
compila() {  # preset
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j"$nucleos"
}
# A build beside the lanes' real-time tests yields the processors to them.
compila_aparte() {  # preset
  cmake --preset "$1" >/dev/null
  nice -n 15 cmake --build --preset "$1" -j"$nucleos"
}

etapa "GCC, Debug (preset dev)"
compila dev
ctest --preset dev -j"$nucleos"
termina_etapa

# ---- the lanes ------------------------------------------------------------

carril_sanitizers() {
  etapa "sanitizer build (preset asan)"
  compila_aparte asan
  nice -n 15 ctest --preset asan -LE ventana -j"$nucleos"
  # Each window test starts a virtual X server of its own
  # (tools/pantalla_propia.sh), so they run side by side.
  etapa "real window, sanitizer build"
  ctest --preset asan -L ventana -j"$nucleos"
}

carril_servidor_y_ventana() {
  # The one command after a data edit, on a copy of the data and without
  # the long finishing game: the data files and the difficulty table come
  # out as committed, and the short games recorded anew play back.
  etapa "the data made again in one step, on a copy (tools/rehace_datos.sh)"
  local copia_datos
  copia_datos="$(mktemp -d)"
  bash "$raiz/tools/rehace_datos.sh" --en "$copia_datos" --sin-final
  rm -rf "$copia_datos"

  # The world hall of fame's server as it is used: on loopback with SQLite
  # and with a throwaway PostgreSQL 15 cluster, its table in Chromium, the
  # server killed and the database stopped under load, the replays' limits;
  # then a short load run.
  etapa "the world hall of fame's server"
  /usr/bin/python3 "$raiz/tests/salon/salon.py" "$raiz/build/dev"
  /usr/bin/python3 "$raiz/bench/carga_salon.py" "$raiz/build/dev" --rapido

  etapa "real window, GCC build"
  ctest --preset ventana -j"$nucleos"

  etapa "fuzz targets, a few seconds each"
  ZUMBEL_NUCLEOS="$nucleos" nice -n 15 bash "$raiz/tools/fuzz.sh" 5

  etapa "the Debian package, installed and played from its menu entry"
  bash "$raiz/tools/probar_paquete.sh"

  # The player's own command, as a player runs it: it builds the game and
  # starts it in build/partida; here with a recorded game that ends by
  # closing the window, over a copy of the shipped table in a folder the
  # settings name, so the table a developer plays with there is never touched.
  etapa "the play script (tools/jugar.sh), a recorded game through it"
  local juego_tmp
  juego_tmp="$(mktemp -d)"
  cp "$raiz/data/zumbel3.dat" "$juego_tmp/"
  printf '[ficheros]\nsalon = %s\n' "$juego_tmp" >"$juego_tmp/zumbel.ini"
  ZUMBEL_SIN_PANTALLA=1 ZUMBEL_AJUSTES="$juego_tmp/zumbel.ini" \
    ZUMBEL_REPRODUCIR="$raiz/tests/grabacion/grabaciones/cierre.zrec" \
    bash "$raiz/tools/jugar.sh" /NOINTRO /NODELAY >"$juego_tmp/salida.txt"
  if ! grep -q "GRACIAS POR UTILIZAR NUESTRO PROGRAMA" "$juego_tmp/salida.txt" ||
    ! cmp -s "$raiz/data/zumbel3.dat" "$juego_tmp/zumbel3.dat"; then
    echo "tools/jugar.sh: the recorded game did not end through the exit screen with the table as it was" >&2
    exit 1
  fi
  rm -rf "$juego_tmp"
}

carril_windows() {
  # The Windows zip: cross-built (its libraries from Debian's sources, once
  # per build tree), then played under Wine.
  etapa "the Windows zip (preset windows), built"
  compila_aparte windows
  etapa "the Windows zip, played under Wine"
  bash "$raiz/tests/windows/probar_wine.sh" "$(ls "$raiz"/build/windows/zumbel-*-windows-x64.zip)" "$raiz/build/dev/zumbel"

  etapa "clang, Release (preset clang)"
  compila_aparte clang
  nice -n 15 ctest --preset clang -j"$nucleos"

  # GCC's optimiser sees warnings its Debug build does not: the player's
  # build with warnings as errors, and its tests.
  etapa "GCC, Release (preset gcc)"
  compila_aparte gcc
  nice -n 15 ctest --preset gcc -j"$nucleos"
}

carril_pagina() {
  # The page: built by emscripten, served locally and played in headless
  # Chromium (real time: the hall of fame's IndexedDB needs it), its step at
  # level 00 held against the window's.
  etapa "the page in a browser"
  export NODE_PATH=/usr/share/nodejs
  compila_aparte web
  /usr/bin/python3 "$raiz/tests/web/navegador.py" "$raiz/build/web" --ventana "$raiz/build/dev/banco_fases_ventana"
  # The page as the desktop's equal: its recordings replayed on the
  # in-memory machine and the reverse, the ending's bars, ...
  /usr/bin/python3 "$raiz/tests/web/aplicacion.py" "$raiz/build/web" "$raiz/build/dev"
  # The page served by the world hall of fame's server: a game played there
  # sent, kept, its rank said and its replay linked.
  /usr/bin/python3 "$raiz/tests/salon/pagina_salon.py" "$raiz/build/web" "$raiz/build/dev"
}

# A lane runs in a subshell of its own, its report in build/probar/<lane>.txt;
# it stops at its first failing stage, which still says its time.
informes="$raiz/build/probar"
rm -rf "$informes"
mkdir -p "$informes"
carriles=(sanitizers servidor_y_ventana windows pagina)
declare -A proceso
for carril in "${carriles[@]}"; do
  (
    etapa_titulo=""
    trap 'termina_etapa; echo "== lane $carril ended $SECONDS s into the run"' EXIT
    "carril_$carril"
  ) >"$informes/$carril.txt" 2>&1 </dev/null &
  proceso[$carril]=$!
  echo "== lane $carril started, its report in build/probar/$carril.txt"
done
fallidos=()
for carril in "${carriles[@]}"; do
  if wait "${proceso[$carril]}"; then
    echo "== lane $carril passed"
  else
    echo "== lane $carril FAILED"
    fallidos+=("$carril")
  fi
done
for carril in "${carriles[@]}"; do
  if [[ " ${fallidos[*]} " != *" $carril "* ]]; then
    echo "==== lane $carril"
    cat "$informes/$carril.txt"
  fi
done
for carril in "${fallidos[@]}"; do
  echo "==== lane $carril (failed)"
  cat "$informes/$carril.txt"
done
if [ "${#fallidos[@]}" -gt 0 ]; then
  echo "== failed: ${fallidos[*]}" >&2
  exit 1
fi
