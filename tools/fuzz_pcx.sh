#!/usr/bin/env bash
# Builds the picture decoder's libFuzzer target with clang under ASan and
# UBSan and runs it, seeded with our five pictures.
#   bash tools/fuzz_pcx.sh [seconds]     (default 600)
# The build and the growing corpus live in build/fuzz/; findings are
# written there as crash-* files. Not part of the normal build or tests.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
segundos="${1:-600}"
salida="$raiz/build/fuzz"
corpus="$salida/corpus_pcx"
mkdir -p "$salida" "$corpus"

clang="$(command -v clang++-14 || command -v clang++)"
comunes=(-std=c++20 -O2 -g -Wall -Wextra -Werror -fsanitize=address,undefined -fno-sanitize-recover=all
  -fno-omit-frame-pointer -I"$raiz/src" $(pkg-config --cflags libpng))
# The machine under the decoder is checked by the sanitizers but not
# steered by coverage: only the decoder and its checks are instrumented.
mkdir -p "$salida/obj"
objetos=()
for fuente in "$raiz"/src/platform/*.cpp "$raiz/src/shell/entrada.cpp" "$raiz/src/shell/globales.cpp"; do
  # No window: the in-memory machine alone, without SDL.
  case "$(basename "$fuente")" in backend_ventana.cpp | ventana_*.cpp) continue ;; esac
  objeto="$salida/obj/$(basename "$fuente" .cpp).o"
  "$clang" "${comunes[@]}" -c "$fuente" -o "$objeto"
  objetos+=("$objeto")
done
"$clang" "${comunes[@]}" -fsanitize=fuzzer \
  "$raiz/tools/fuzz/pcx_fuzz.cpp" "$raiz/src/show/pcx.cpp" "${objetos[@]}" \
  $(pkg-config --libs libpng) -o "$salida/pcx_fuzz"

for n in 4 5 6 7 9; do cp -n "$raiz/data/zumbel$n.dat" "$corpus/semilla_zumbel$n.dat"; done
cd "$salida"
exec ./pcx_fuzz -max_total_time="$segundos" -print_final_stats=1 -artifact_prefix="$salida/" "$corpus"
