#!/usr/bin/env bash
# Builds the loaders' and the recording reader's libFuzzer targets (preset "fuzz": clang, ASan and
# UBSan) and runs them all at once, one process each, for the same time:
#   bash tools/fuzz.sh [seconds] [target ...]     (default 600, every target)
# Each target's corpus starts from our own data files and a few hand-made
# bad ones, and grows in build/fuzz/corpus/<target>/; a finding is written
# as build/fuzz/hallazgos/<target>/crash-* (or leak-*, timeout-*) and makes
# the script fail. The last lines give each target's runs and time.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
segundos="${1:-600}"
shift || true
todos=(mapa texturas fantasmas hiscore final pcx grabacion)
objetivos=("${@:-${todos[@]}}")
obra="$raiz/build/fuzz"

cd "$raiz"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"${ZUMBEL_NUCLEOS:-5}" >/dev/null

datos="$raiz/data"
# A copy of `fuente` cut or grown to `largo` bytes.
a_largo() { head -c "$2" "$1" >"$3"; local falta=$(($2 - $(stat -c %s "$3"))); if [ "$falta" -gt 0 ]; then head -c "$falta" /dev/zero | tr '\0' '\1' >>"$3"; fi; }
# Writes the bytes (printf escapes) at `posicion` of `fichero`, in place.
parchea() { printf "$3" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none; }

semillas() {  # target, folder
  local s="$2" f
  : >"$s/vacio"
  case "$1" in
    mapa)
      f="$datos/zumbel0.dat"
      cp "$f" "$s/propio"
      a_largo "$f" 1215 "$s/un_nivel_menos_un_byte"
      a_largo "$f" 1216 "$s/un_nivel"
      a_largo "$f" 1217 "$s/un_nivel_y_un_byte"
      a_largo "$f" $((20 * 1216 - 1)) "$s/un_byte_corto"
      a_largo "$f" $((20 * 1216 + 1)) "$s/un_byte_largo"
      a_largo "$f" 3333 "$s/largo_impar"
      cp "$f" "$s/celda_4" && parchea "$s/celda_4" 700 '\004\000'
      cp "$f" "$s/celda_negativa" && parchea "$s/celda_negativa" 1300 '\377\377'
      cp "$f" "$s/celda_alta" && parchea "$s/celda_alta" 64 '\000\001'
      ;;
    texturas)
      f="$datos/zumbel1.dat"
      cp "$f" "$s/propio"
      a_largo "$f" 721 "$s/una_menos_un_byte"
      a_largo "$f" 723 "$s/una_y_un_byte"
      a_largo "$f" $(($(stat -c %s "$f") - 1)) "$s/un_byte_corto"
      a_largo "$f" $(($(stat -c %s "$f") + 1)) "$s/un_byte_largo"
      a_largo "$f" 1001 "$s/largo_impar"
      ;;
    fantasmas)
      f="$datos/zumbel2.dat"
      cp "$f" "$s/propio"
      a_largo "$f" 6479 "$s/un_byte_corto"
      a_largo "$f" 6481 "$s/un_byte_largo"
      a_largo "$f" 7001 "$s/largo_impar"
      cp "$f" "$s/colores_altos" && parchea "$s/colores_altos" 0 '\377\177\000\200\020\000'
      ;;
    hiscore)
      f="$datos/zumbel3.dat"
      cp "$f" "$s/propio"
      a_largo "$f" 99 "$s/un_byte_corto"
      a_largo "$f" 101 "$s/un_byte_largo"
      head -c 100 /dev/zero | tr '\0' 'A' >"$s/nombres_sin_fin"
      cp "$f" "$s/desordenada" && parchea "$s/desordenada" 96 '\377\377\377\177' && parchea "$s/desordenada" 6 '\000\000\000\200'
      ;;
    final)
      f="$datos/zumbel8.dat"
      cp "$f" "$s/propio"
      a_largo "$f" 255 "$s/un_byte_corto"
      a_largo "$f" 257 "$s/un_byte_largo"
      head -c 256 /dev/zero | tr '\0' '\377' >"$s/linea_llena"
      head -c $((30 * 256)) /dev/zero | tr '\0' '\n' >"$s/treinta_registros"
      ;;
    pcx)
      for n in 4 5 6 7 9; do cp "$datos/zumbel$n.dat" "$s/propio$n"; done
      f="$datos/zumbel4.dat"
      head -c 128 "$f" >"$s/solo_cabecera"
      a_largo "$f" $(($(stat -c %s "$f") - 100)) "$s/paleta_corta"
      cp "$f" "$s/ventana_al_reves" && parchea "$s/ventana_al_reves" 4 '\054\001\000\000\012\000\307\000'
      cp "$f" "$s/ventana_enorme" && parchea "$s/ventana_enorme" 8 '\377\177\377\177'
      { head -c 128 "$f"; printf '\305'; } >"$s/racha_al_final"
      { head -c 128 "$f"; printf '\305'; tail -c 769 "$f"; } >"$s/racha_antes_de_la_paleta"
      ;;
    grabacion)
      for g in "$raiz"/tests/grabacion/grabaciones/*.zrec "$raiz"/tests/grabacion/grabaciones/formato1/*.zrec; do
        cp "$g" "$s/$(basename "$(dirname "$g")")_$(basename "$g")"
      done
      f="$raiz/tests/grabacion/grabaciones/derrota.zrec"
      head -c $(($(stat -c %s "$f") - 40)) "$f" >"$s/parcial"
      ;;
  esac
}

mkdir -p "$obra/corpus" "$obra/hallazgos" "$obra/registros"
# Where the targets lay their data files: memory when there is some.
ZUMBEL_FUZZ_CARPETA="$(mktemp -d /dev/shm/zumbel-fuzz.XXXXXX 2>/dev/null || mktemp -d)"
export ZUMBEL_FUZZ_CARPETA
trap 'rm -rf "$ZUMBEL_FUZZ_CARPETA"' EXIT
pids=()
for t in "${objetivos[@]}"; do
  semilla="$obra/semillas/$t"
  rm -rf "$semilla" && mkdir -p "$semilla" "$obra/corpus/$t" "$obra/hallazgos/$t"
  semillas "$t" "$semilla"
  # Cases kept after a finding was fixed are seeds too.
  if [ -d "$raiz/tests/fuzz/$t" ]; then cp "$raiz/tests/fuzz/$t"/* "$semilla"/ 2>/dev/null || true; fi
  (cd "$obra/hallazgos/$t" && ASAN_OPTIONS=detect_leaks=1 exec "$obra/tools/fuzz/${t}_fuzz" \
    -max_total_time="$segundos" -timeout=30 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$obra/hallazgos/$t/" "$obra/corpus/$t" "$semilla") >"$obra/registros/$t.txt" 2>&1 &
  pids+=($!)
done

fallos=0
for i in "${!objetivos[@]}"; do
  t="${objetivos[$i]}"
  if ! wait "${pids[$i]}"; then fallos=$((fallos + 1)); fi
  ejecuciones="$(sed -n 's/^stat::number_of_executed_units: *//p' "$obra/registros/$t.txt")"
  por_segundo="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$obra/registros/$t.txt")"
  entradas="$(find "$obra/corpus/$t" -type f | wc -l)"
  hallado="$(find "$obra/hallazgos/$t" -type f | wc -l)"
  printf '%-10s %10s runs in %ss (%s/s), corpus %s, findings %s\n' \
    "$t" "${ejecuciones:-?}" "$segundos" "${por_segundo:-?}" "$entradas" "$hallado"
  if [ "$hallado" -gt 0 ] || [ -z "$ejecuciones" ]; then
    fallos=$((fallos + 1))
    grep -E "ERROR|SUMMARY|_fuzz:" "$obra/registros/$t.txt" | head -5 || true
  fi
done
exit $((fallos > 0))
