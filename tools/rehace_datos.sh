#!/usr/bin/env bash
# After an edit under data/: everything made from the data, made again in
# one step. In this order, stopping at the first that fails:
#   1. the dev build of the data tool, the game, the player program and the
#      tests that check what follows;
#   2. the ten .dat files (zumbel_datos datos) and the previews and
#      screenshots in docs/ (zumbel_datos vistas);
#   3. the difficulty table in docs/DATOS.md, in place (zumbel_datos
#      partidas), which stops here when a level breaks a bound;
#   4. the recorded games of tests/grabacion/grabaciones, each played by the
#      player program in a folder of its own holding fresh copies of the
#      data files (so each starts from the table a new player finds); the
#      finishing game is tried until one reaches the ending, and the seeds
#      of its tries are printed;
#   5. each game's .huellas (the screens its playback shows at every
#      level's start) and the finishing game's table in docs/PARTIDAS.md,
#      from its playback;
#   6. the recording and data tests, over what was written.
#
#   bash tools/rehace_datos.sh                   the tree itself
#   bash tools/rehace_datos.sh --en <carpeta> [--sin-final]
#       on a copy of data/, docs/ and the recordings made in <carpeta>, left
#       there; --sin-final keeps the finishing game as it was (the test
#       command runs it so, briefly). On a copy, the data files and the
#       difficulty table must come out as the tree holds them.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
en="" sin_final=0
while [ $# -gt 0 ]; do
  case "$1" in
    --en) en="$2"; shift 2 ;;
    --sin-final) sin_final=1; shift ;;
    *) echo "usage: bash tools/rehace_datos.sh [--en <folder> [--sin-final]]" >&2; exit 1 ;;
  esac
done
if [ "$sin_final" = 1 ] && [ -z "$en" ]; then
  echo "rehace_datos: --sin-final only on a copy (--en): the tree's games must match its data" >&2
  exit 1
fi
falla() {
  echo "rehace_datos: $*" >&2
  exit 1
}
paso() { echo "== $* (${SECONDS} s)"; }

# No settings of whoever runs this reach the programs, and they keep no log.
export ZUMBEL_AJUSTES=""
export ZUMBEL_REGISTRO=""
cd "$raiz"
paso "building the tool, the game, the player and the tests (preset dev)"
cmake --preset dev >/dev/null
cmake --build --preset dev -j"$(nproc)" --target zumbel_datos zumbel zumbel_jugador pruebas_grabacion pruebas_datos \
  >/dev/null
bin="$raiz/build/dev"

destino="$raiz"
if [ -n "$en" ]; then
  mkdir -p "$en"
  destino="$(cd "$en" && pwd)"
  mkdir -p "$destino/tests/grabacion"
  rm -rf "$destino/data" "$destino/docs" "$destino/tests/grabacion/grabaciones"
  cp -r "$raiz/data" "$raiz/docs" "$destino/"
  cp -r "$raiz/tests/grabacion/grabaciones" "$destino/tests/grabacion/"
fi
grabaciones="$destino/tests/grabacion/grabaciones"

paso "the data files and the previews"
"$bin/zumbel_datos" datos "$destino/data" "$destino/data"
"$bin/zumbel_datos" vistas "$destino/data" "$destino/docs"

# Replaces what lies between two marking lines of a file with a new file's
# text; fails when the marks are gone.
entre_marcas() {  # file start-mark end-mark new-text-file
  /usr/bin/python3 - "$@" <<'PY'
import sys
fichero, marca, fin, nuevo = sys.argv[1:5]
texto = open(fichero, encoding='utf-8').read()
a, b = texto.find(marca + '\n'), texto.find(fin + '\n')
if a < 0 or b < a:
    sys.exit('rehace_datos: %s has lost its marks (%s)' % (fichero, marca))
a += len(marca) + 1
open(fichero, 'w', encoding='utf-8').write(texto[:a] + open(nuevo, encoding='utf-8').read() + texto[b:])
PY
}

trabajo="$(mktemp -d)"
trap 'rm -rf "$trabajo"' EXIT

paso "the difficulty table in docs/DATOS.md"
estado=0
"$bin/zumbel_datos" partidas "$destino/data" "$trabajo/dificultad.md" || estado=$?
entre_marcas "$destino/docs/DATOS.md" \
  '<!-- difficulty table: written by `bash tools/rehace_datos.sh` from `zumbel_datos partidas data -` -->' \
  '<!-- end of the difficulty table -->' "$trabajo/dificultad.md"
[ "$estado" = 0 ] || falla "a level breaks a bound (named above): mend it and run this again"
if [ -n "$en" ]; then
  # The recording tests play the copy's games over the tree's data files:
  # a copy of a consistent tree gives the tree's files back.
  for f in data/zumbel{0..9}.dat docs/DATOS.md; do
    cmp -s "$raiz/$f" "$destino/$f" || falla "$f made again differs from the tree's: is the tree's data up to date?"
  done
fi

# One game of the player program in a fresh folder: the data files as a
# new player finds them, nothing else.
graba() {  # game
  local carpeta="$trabajo/$1"
  mkdir -p "$carpeta"
  cp "$destino"/data/zumbel[0-9].dat "$carpeta/"
  (cd "$carpeta" && "$bin/zumbel_jugador" "$1.zrec" "$1" 2>"$carpeta/jugador.txt") ||
    { cat "$carpeta/jugador.txt" >&2; falla "the player program could not record the game '$1'"; }
  cp "$carpeta/$1.zrec" "$grabaciones/$1.zrec"
}

juegos=(derrota clave cierre)
[ "$sin_final" = 1 ] || juegos+=(final)
for juego in "${juegos[@]}"; do
  paso "recording the game '$juego'"
  graba "$juego"
  if [ "$juego" = final ]; then
    semillas="$(grep -o 'seed [0-9?]*' "$trabajo/final/jugador.txt" | cut -d' ' -f2 | paste -sd' ')"
    echo "the finishing game took $(wc -w <<<"$semillas") tries, seeds: $semillas"
  fi
done

# The tests of the recordings, run over the ones just made.
filtro="GRABACION.AGameOver*:GRABACION.AGameByLevel*:GRABACION.AWindowClosed*"
[ "$sin_final" = 1 ] || filtro="$filtro:GRABACION.TheWholeGame*"
paso "the screens each game shows (.huellas)"
ZUMBEL_COPIA="$destino" ZUMBEL_NUEVAS_HUELLAS=1 "$bin/pruebas_grabacion" --gtest_filter="$filtro" >/dev/null ||
  falla "a recorded game could not be played back"

if [ "$sin_final" = 0 ]; then
  paso "the finishing game's table in docs/PARTIDAS.md"
  (cd "$trabajo/final" && cp "$destino"/data/zumbel[0-9].dat . &&
    "$bin/zumbel_jugador" --mira "$grabaciones/final.zrec" final tabla.md 2>/dev/null) ||
    falla "the finishing game could not be watched"
  /usr/bin/python3 - "$trabajo/final/tabla.md" "$grabaciones/final.zrec" >"$trabajo/partida.md" <<'PY'
import os, re, sys
tabla, grabacion = sys.argv[1:3]
filas = [l.split('|')[1:-1] for l in open(tabla).read().splitlines()[2:]]
col = lambda i: sum(int(f[i]) for f in filas)
texto = open(grabacion, errors='replace').read()
def nota(nombre):
    m = re.search(r'^%s (\S+)$' % nombre, texto, re.M)
    return m.group(1) if m else '?'
print('The game it recorded, `tests/grabacion/grabaciones/final.zrec` (%d KB, seed %s, calibrated delay %s ms),'
      % (round(os.path.getsize(grabacion) / 1024), nota('semilla'), nota('retraso')))
print('ends with %s points. What the player met on each level:' % filas[-1][5].strip())
print()
print(open(tabla).read(), end='')
print()
print('In all: %d passes, %d lives lost, %d power dots and %d ghosts eaten.' % (col(1), col(2), col(3), col(4)))
PY
  entre_marcas "$destino/docs/PARTIDAS.md" '<!-- the recorded game: written by `bash tools/rehace_datos.sh` -->' \
    '<!-- end of the recorded game -->' "$trabajo/partida.md"
fi

# The games' own tests ran with their screens written, checking all else;
# the other recording tests now.
paso "the recording and data tests over what was written"
ZUMBEL_COPIA="$destino" "$bin/pruebas_grabacion" --gtest_filter="GRABACION.*:-$filtro" >"$trabajo/pruebas.txt" 2>&1 ||
  { tail -n 40 "$trabajo/pruebas.txt" >&2; falla "the recording tests fail over the new recordings"; }
if [ -z "$en" ]; then
  "$bin/pruebas_datos" >"$trabajo/pruebas.txt" 2>&1 ||
    { tail -n 40 "$trabajo/pruebas.txt" >&2; falla "the data tests fail"; }
  echo "done: commit data/, docs/ and tests/grabacion/grabaciones/ together"
fi
