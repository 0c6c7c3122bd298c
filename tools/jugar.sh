#!/usr/bin/env bash
# Builds the game, lays its ten data files in a run folder and starts it
# there. Arguments are passed to the game (/NOINTRO, /NODELAY).
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
bash "$raiz/tools/preparar.sh"

obra="$raiz/build/juego"
cmake -S "$raiz" -B "$obra" -DCMAKE_BUILD_TYPE=Release -DZUMBEL_TESTS=OFF -DZUMBEL_BENCH=OFF >/dev/null
cmake --build "$obra" -j"$(nproc)" --target zumbel

partida="$raiz/build/partida"
mkdir -p "$partida"
faltan=()
for n in 0 1 2 3 4 5 6 7 8 9; do
  origen="$raiz/data/zumbel$n.dat"
  if [ ! -f "$origen" ]; then faltan+=("zumbel$n.dat"); continue; fi
  # The hall of fame is the player's own once laid: never overwrite it.
  if [ "$n" = 3 ] && [ -f "$partida/zumbel3.dat" ]; then continue; fi
  cp "$origen" "$partida/"
done
if ((${#faltan[@]})); then
  echo "Missing data files in data/: ${faltan[*]}" >&2
  exit 1
fi
cd "$partida"
exec "$obra/zumbel" "$@"
