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
# The decoder's own library and the in-memory machine under it, built by
# the project's CMake with clang under the sanitizers; only the decoder is
# instrumented for coverage (ZUMBEL_FUZZ).
cmake -S "$raiz" -B "$salida/cmake" -DCMAKE_CXX_COMPILER="$clang" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZUMBEL_SANITIZE=ON -DZUMBEL_FUZZ=ON -DZUMBEL_WERROR=ON -DZUMBEL_TESTS=OFF -DZUMBEL_BENCH=OFF >/dev/null
cmake --build "$salida/cmake" --target pcx_fuzz -j5
cp "$salida/cmake/pcx_fuzz" "$salida/pcx_fuzz"

for n in 4 5 6 7 9; do cp -n "$raiz/data/zumbel$n.dat" "$corpus/semilla_zumbel$n.dat"; done
cd "$salida"
exec ./pcx_fuzz -max_total_time="$segundos" -print_final_stats=1 -artifact_prefix="$salida/" "$corpus"
