#!/usr/bin/env bash
# The benchmark report: builds the Release tree, runs every bench/ program
# (the window's under a virtual X server when there is no display) and
# writes docs/RENDIMIENTO.md, one table of every figure with its goal.
#
#   bash tools/rendimiento.sh                  # the whole report, a few minutes
#   bash tools/rendimiento.sh --antes COMMIT   # and beside it the tree at COMMIT
#   bash tools/rendimiento.sh --rapido OBRA SALIDA.md [OBRA_ANTES]
#
# --antes COMMIT also builds that commit's sources (in a folder under /tmp,
# gone at the end) with this tree's window benchmarks, and runs those
# benchmarks on both, turn about, RONDAS times each (3 unless set): the
# report's figures are the medians, and a second table sets each figure of
# the other tree beside this one's, both measured in the same run on the
# same machine.
#
# --rapido is what the test command runs: no build (OBRA is a build folder
# holding the benchmarks), every program started and asked for its
# benchmarks, the quick ones run at a glance, and the report written to
# SALIDA.md from what they gave; with OBRA_ANTES the comparison's machinery
# runs too, OBRA_ANTES standing for the other tree. Its figures are no
# measurement.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
# The figures are the game's own: a player's settings file (another PC, a
# scale, key bindings) stays out unless one is named for the run.
export ZUMBEL_AJUSTES="${ZUMBEL_AJUSTES-}"
# Nor does any benchmark write into the runner's log.
export ZUMBEL_REGISTRO=""
rapido=0
antes=""       # the commit measured beside this tree
obra_antes=""  # its build folder
# The window's benchmarks whose figures the comparison sets side by side.
comparados=(banco_sesion_ventana banco_presentar banco_paso_ventana)
if [ "${1:-}" = "--rapido" ]; then
  rapido=1
  obra="$(cd "$2" && pwd)"
  salida="$3"
  if [ -n "${4:-}" ]; then
    obra_antes="$(cd "$4" && pwd)"
    antes="$(basename "$obra_antes")"
  fi
else
  if [ "${1:-}" = "--antes" ]; then
    [ -n "${2:-}" ] || { echo "rendimiento.sh: --antes needs a commit" >&2; exit 2; }
    antes="$(git -C "$raiz" rev-parse --short "$2^{commit}")"
  fi
  obra="$raiz/build/release"
  salida="$raiz/docs/RENDIMIENTO.md"
  (cd "$raiz" && cmake --preset release >/dev/null)
  objetivos=()
  for fuente in "$raiz"/bench/*.cpp; do objetivos+=(--target "banco_$(basename "$fuente" .cpp)"); done
  cmake --build "$obra" -j"$(( $(nproc) < 5 ? $(nproc) : 5 ))" "${objetivos[@]}"
fi
command -v python3 >/dev/null || { echo "rendimiento.sh: python3 is needed to write the report" >&2; exit 1; }

resultados="$(mktemp -d)"
arbol_antes=""
trap 'rm -rf "$resultados" ${arbol_antes:+"$arbol_antes"}' EXIT
mkdir "$resultados/antes"

if [ -n "$antes" ] && [ -z "$obra_antes" ]; then
  # The other tree's sources, measured by this tree's benchmark programs
  # so that both answer the very same questions.
  arbol_antes="$(mktemp -d /tmp/zumbel-antes.XXXXXX)"
  echo "== the tree at $antes, in $arbol_antes" >&2
  git -C "$raiz" archive "$antes" | tar -x -C "$arbol_antes"
  rm -f "$arbol_antes"/bench/*
  cp "$raiz"/bench/* "$arbol_antes/bench/"
  cmake -S "$arbol_antes" -B "$arbol_antes/obra" -DCMAKE_BUILD_TYPE=Release -DZUMBEL_TESTS=OFF >/dev/null
  objetivos=()
  for p in "${comparados[@]}"; do objetivos+=(--target "$p"); done
  cmake --build "$arbol_antes/obra" -j"$(( $(nproc) < 5 ? $(nproc) : 5 ))" "${objetivos[@]}" >&2
  obra_antes="$arbol_antes/obra"
fi
rondas="${RONDAS:-3}"
[ -n "$antes" ] || rondas=1
[ "$rapido" = 1 ] && rondas=1

# The window's programs need a display: a virtual one when there is none,
# as large as a 4K monitor for those that open windows up to 3 times
# 640 x 480 and fullscreen.
con_pantalla=()
con_pantalla_grande=()
if [ -z "${DISPLAY:-}" ]; then
  con_pantalla=(xvfb-run -a -s "-screen 0 1280x1024x24")
  con_pantalla_grande=(xvfb-run -a -s "-screen 0 3840x2160x24")
fi

# Runs a benchmark program of build folder OBRA, its figures written to
# SALIDA.json.
corre_de() {  # OBRA, SALIDA, program, extra arguments...
  local desde="$1" fichero="$2" programa="$3"; shift 3
  local nombre="${programa#banco_}"
  if [ ! -x "$desde/$programa" ]; then
    echo "rendimiento.sh: $desde/$programa is not built" >&2
    exit 1
  fi
  echo "== $programa ($desde)" >&2
  local pantalla=("${con_pantalla[@]}")
  case "$nombre" in sesion_ventana|presentar) pantalla=("${con_pantalla_grande[@]}") ;; esac
  (cd "$raiz" && "${pantalla[@]}" "$desde/$programa" --benchmark_out="$fichero.json" \
    --benchmark_out_format=json "$@" >&2)
}

corre() {  # program, extra arguments...
  local nombre="${1#banco_}"
  local comparado=0
  for c in "${comparados[@]}"; do [ "$c" = "$1" ] && comparado=1; done
  if [ "$comparado" = 0 ] || [ -z "$antes" ]; then
    corre_de "$obra" "$resultados/$nombre" "$@"
    return
  fi
  # Both trees turn about, so that whatever else the machine runs falls
  # on both alike.
  for ((ronda = 1; ronda <= rondas; ++ronda)); do
    corre_de "$obra_antes" "$resultados/antes/$nombre.$ronda" "$@"
    corre_de "$obra" "$resultados/$nombre.$ronda" "$@"
  done
}

programas=()
for fuente in "$raiz"/bench/*.cpp; do programas+=("banco_$(basename "$fuente" .cpp)"); done

if [ "$rapido" = 1 ]; then
  export ZUMBEL_BANCO_RAPIDO=1
  for p in "${programas[@]}"; do
    (cd "$raiz" && "${con_pantalla[@]}" "$obra/$p" --benchmark_list_tests=true >/dev/null)
  done
  corre banco_repeticion
  corre banco_reproduccion_ventana --benchmark_filter=velocidad:max
  corre banco_sesion_ventana --benchmark_filter='Sesion/tramo_s:10/ventana:1/'
  corre banco_tiempo_periodo --benchmark_filter=PasoDeJuego/retraso:0
else
  for p in "${programas[@]}"; do corre "$p"; done
fi

modelo="$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
orden="bash tools/rendimiento.sh"
[ "$rapido" = 0 ] && [ -n "$antes" ] && orden="$orden --antes $antes"
de_antes=""
if [ -n "$antes" ] && [ "$rapido" = 0 ]; then
  de_antes="$(git -C "$raiz" log -1 --format='the tree at %h of %ad, "%s"' --date=short "$antes")"
elif [ -n "$antes" ]; then
  de_antes="the build folder $antes"
fi
python3 - "$resultados" "$salida" "$modelo" "$(nproc)" "$orden" "$rapido" "$rondas" "$de_antes" <<'PYTHON'
import datetime, glob, json, os, statistics, sys

carpeta, salida, modelo, nucleos, orden, rapido, rondas, de_antes = sys.argv[1:]

# Every run of a benchmark, by program and name; a benchmark run several
# times gives the median of each figure.
def lee(carpeta):
    corridas = {}
    for fichero in sorted(glob.glob(os.path.join(carpeta, "*.json"))):
        programa = os.path.basename(fichero).split(".")[0]
        with open(fichero) as f:
            for b in json.load(f).get("benchmarks", []):
                if not b.get("error_occurred"):
                    corridas.setdefault((programa, b["name"]), []).append(b)
    datos = {}
    for clave, lista in corridas.items():
        b = dict(lista[0])
        for campo, v in lista[0].items():
            if isinstance(v, (int, float)) and not isinstance(v, bool):
                b[campo] = statistics.median(float(x[campo]) for x in lista if campo in x)
        datos[clave] = b
    return datos

datos = lee(carpeta)
datos_antes = lee(os.path.join(carpeta, "antes"))

def busca(programa, prefijo, campo, de=None):
    for (p, nombre), b in (datos if de is None else de).items():
        if p == programa and nombre.startswith(prefijo) and campo in b:
            return float(b[campo])
    return None

def cifra(v, formato="{:.2f}", unidad=""):
    return "—" if v is None else formato.format(v) + unidad

filas = []
def fila(que, valor, meta, bien=None):
    estado = "" if bien is None else (" ✓" if bien else " ✗")
    filas.append((que, valor + estado if valor != "—" else valor, meta))

def juzga(v, prueba):
    return None if v is None else prueba(v)

tamanos = ((1, "640 × 480"), (2, "1280 × 960"), (3, "1920 × 1440"), (0, "fullscreen"))
juego = {}
for n, tamano in tamanos:
    prefijo = "Sesion/tramo_s:10/ventana:%d/" % n
    v = busca("sesion_ventana", prefijo, "menu_cpu_pct")
    fila("CPU of the process while the menu waits, %s (10 s, %% of a core)" % tamano, cifra(v, unidad=" %"), "≤ 1 %", juzga(v, lambda x: x <= 1))
    if n == 1:
        v = busca("sesion_ventana", prefijo, "pausa_cpu_pct")
        fila("CPU while play is paused, %s (10 s)" % tamano, cifra(v, unidad=" %"), "≤ 1 %", juzga(v, lambda x: x <= 1))
    juego[n] = busca("sesion_ventana", prefijo, "juego_cpu_pct")
    fila("CPU in play at level 00, calibrated speed, %s (10 s)" % tamano, cifra(juego[n], unidad=" %"), "≤ 2.5 %", juzga(juego[n], lambda x: x <= 2.5))
v = None if juego.get(1) is None or juego.get(3) is None or juego[1] <= 0 else juego[3] / juego[1]
fila("CPU in play at 1920 × 1440 against 640 × 480", cifra(v, unidad=" ×"), "≤ 1.5 ×", juzga(v, lambda x: x <= 1.5))
for r in (0, 12, 52):
    v = busca("paso_ventana", "PasoEnVentana/retraso:%d/" % r, "error_pct")
    e = busca("paso_ventana", "PasoEnVentana/retraso:%d/" % r, "esperado_ms")
    w = busca("paso_ventana", "PasoEnVentana/retraso:%d/" % r, "ventana_ms")
    fila("A step in the window at retraso %d: %s ms against 16 × retraso + cue + drawing = %s ms" % (r, cifra(w), cifra(e)),
         cifra(v, "{:+.2f}", " %"), "within ±1 %", juzga(v, lambda x: abs(x) <= 1))
for ms in (1, 2, 5, 17, 52, 100):
    m = busca("espera", "Espera/ms:%d/" % ms, "error_mediano_us")
    p = busca("espera", "Espera/ms:%d/" % ms, "error_peor_us")
    fila("delay(%d): error, median / worst" % ms, "—" if m is None else "%s / %s µs" % (cifra(m, "{:.0f}"), cifra(p, "{:.0f}")),
         "about 1 ms at worst", juzga(p, lambda x: x <= 1100))
v = busca("espera", "Espera/ms:17/", "cpu_pct")
fila("CPU while a delay waits", cifra(v, unidad=" %"), "< 2 %", juzga(v, lambda x: x < 2))
nombres = {"18": "640 × 480", "19": "320 × 200", "3": "80 × 25 text"}
ventanas = {"1": "640 × 480", "2": "1280 × 960", "3": "1920 × 1440"}
for (p, nombre), b in sorted(datos.items()):
    if p != "presentar" or b.get("error_occurred"):
        continue
    partes = dict(x.split(":", 1) for x in nombre.split("/")[1:] if ":" in x)
    modo = nombres.get(partes.get("modo"), partes.get("modo"))
    if nombre.startswith("Presentar/"):
        v = b.get("cpu_proceso_ms")
        if partes.get("cambio") == "0":
            fila("Compose and present a frame of play, %s in a %s window (CPU of the process)" % (modo, ventanas.get(partes.get("veces"))),
                 cifra(v, "{:.3f}", " ms"), "≤ 0.3 ms", juzga(v, lambda x: x <= 0.3))
        else:
            fila("Compose and present a frame changed whole, %s in a %s window (CPU of the process)" % (modo, ventanas.get(partes.get("veces"))),
                 cifra(v, "{:.3f}", " ms"), "none set: noted")
    elif nombre.startswith("Componer/"):
        fila("Compose alone, %s" % modo, cifra(b.get("cpu_time"), "{:.3f}", " " + b.get("time_unit", "")), "—")
for n in (1, 3):
    v = busca("presentar", "Fundido/veces:%d/" % n, "cpu_pct")
    fila("A whole palette fade in a %s window: share of a core" % ventanas[str(n)], cifra(v, unidad=" %"), "≤ 15 % at 1920 × 1440",
         juzga(v, lambda x: x <= 15))
v = busca("raster", "Raster", "cuadros_bien_pct")
fila("The ending's raster: frames with every row on its line", cifra(v, unidad=" %"), "≥ 99 %", juzga(v, lambda x: x >= 99))
m = busca("raster", "Raster", "retrazado_medio_ms")
d = busca("raster", "Raster", "retrazado_en_1ms_pct")
fila("Vertical retrace seen every (mean; share within 1 ms of it)", "—" if m is None else "%s ms; %s" % (cifra(m, "{:.2f}"), cifra(d, unidad=" %")), "14.3 ± 1 ms")
for r, lento in ((0, 0), (2, 0), (12, 0), (0, 1), (12, 1)):
    prefijo = "CuadrosEnPartida/retraso:%d/lento:%d/" % (r, lento)
    c = busca("cuadros_ventana", prefijo, "cuadros_s")
    h = busca("cuadros_ventana", prefijo, "hueco_max_ms")
    fila("Frames a second of play at retraso %d%s; longest stale screen" % (r, ", after one 60 ms present" if lento else ""),
         "—" if c is None else "%s; %s ms" % (cifra(c, "{:.1f}"), cifra(h, "{:.1f}")),
         "the display's rate (60-70); about 20 ms", juzga(h, lambda x: x <= 25))
v = busca("sesion_ventana", "Sesion", "rss_pico_mb")
a = busca("sesion_ventana", "Sesion", "rss_anonima_mb")
fila("Resident memory of a session: peak / anonymous", "—" if v is None else "%s / %s MB" % (cifra(v, "{:.1f}"), cifra(a, "{:.1f}")), "none set: noted")
v = busca("sesion_ventana", "Sesion", "al_menu_s")
fila("From start to the menu with /NOINTRO /NODELAY (the attract run)", cifra(v, unidad=" s"), "the attract run's 1.5-4 s")
v = busca("repeticion", "Reproduccion", "veces_tiempo_real")
s = busca("repeticion", "Reproduccion", "partida_s")
fila("Playback of the recorded whole game on the in-memory machine (%s s of play)" % cifra(s, "{:.0f}"),
     cifra(v, "{:.0f}", " × real time"), "faster than real time", juzga(v, lambda x: x > 1))
for v, que in (("8", "at 8×"), ("max", "as fast as it goes")):
    t = busca("reproduccion_ventana", "ReproduccionEnVentana/velocidad:" + v, "reproduccion_s")
    fila("Watching the recorded whole game (29 minutes played) in the window %s" % que, cifra(t, "{:.0f}", " s"),
         "under an eighth of 29 minutes", juzga(t, lambda x: x < 29 * 60 / 8))
v = busca("calibracion", "Calibracion", "pantalla_s")
r = busca("calibracion", "Calibracion", "retraso_base")
fila("The start-up calibration: its screen stays / the delay it finds", "—" if v is None else "%s s / %s ms" % (cifra(v), cifra(r, "{:.0f}")), "a few seconds / the same on every host")
for r in (0, 12, 52):
    v = busca("tiempo_periodo", "PasoDeJuego/retraso:%d/" % r, "periodo_ms")
    fila("Period time of a step's drawing at retraso %d" % r, cifra(v, unidad=" ms"), "20-40 ms", juzga(v, lambda x: 20 <= x <= 40))
v = busca("tiempo_periodo", "Fundido", "periodo_ms")
fila("Period time of a palette fade", cifra(v, "{:.0f}", " ms"), "0.5-1.5 s", juzga(v, lambda x: 500 <= x <= 1500))
for (p, nombre), b in sorted(datos.items()):
    if p == "fases_ventana" and not b.get("error_occurred"):
        fila("A step of the real game at level %s (retraso %s)" % (nombre.split("/")[1].split(":")[1], cifra(b.get("retraso"), "{:.0f}")),
             cifra(b.get("paso_ms"), "{:.0f}", " ms"), "above a frame, below 500 ms", juzga(b.get("paso_ms"), lambda x: 17 < x < 500))
    if p == "cuadros_ventana" and not b.get("error_occurred"):
        fila("Frames a second in play, %s" % "/".join(nombre.split("/")[1:3]),
             cifra(b.get("cuadros_s"), "{:.0f}") + "; longest gap " + cifra(b.get("hueco_max_ms"), "{:.0f}", " ms"), "the display's rate")

# Before and after: each compared figure of the other tree beside this one's.
comparacion = []
def compara(que, programa, prefijo, campo, formato, unidad, meta, prueba):
    a = busca(programa, prefijo, campo, datos_antes)
    d = busca(programa, prefijo, campo)
    def con_juicio(v):
        if v is None:
            return "—"
        return cifra(v, formato, unidad) + ("" if prueba is None else (" ✓" if prueba(v) else " ✗"))
    comparacion.append((que, con_juicio(a), con_juicio(d), meta))
if de_antes:
    for n, tamano in tamanos:
        compara("CPU in play at level 00, %s (10 s, %% of a core)" % tamano, "sesion_ventana",
                "Sesion/tramo_s:10/ventana:%d/" % n, "juego_cpu_pct", "{:.2f}", " %", "≤ 2.5 %", lambda x: x <= 2.5)
    def proporcion(de):
        uno = busca("sesion_ventana", "Sesion/tramo_s:10/ventana:1/", "juego_cpu_pct", de)
        tres = busca("sesion_ventana", "Sesion/tramo_s:10/ventana:3/", "juego_cpu_pct", de)
        v = None if uno is None or tres is None or uno <= 0 else tres / uno
        return "—" if v is None else cifra(v, unidad=" ×") + (" ✓" if v <= 1.5 else " ✗")
    comparacion.append(("CPU in play at 1920 × 1440 against 640 × 480", proporcion(datos_antes), proporcion(None), "≤ 1.5 ×"))
    for n, tamano in tamanos:
        compara("CPU while the menu waits, %s (10 s)" % tamano, "sesion_ventana", "Sesion/tramo_s:10/ventana:%d/" % n,
                "menu_cpu_pct", "{:.2f}", " %", "≤ 1 %", lambda x: x <= 1)
    for modo in ("18", "19", "3"):
        for veces in ("1", "2", "3"):
            compara("Compose and present a frame of play, %s in a %s window" % (nombres[modo], ventanas[veces]), "presentar",
                    "Presentar/modo:%s/veces:%s/cambio:0/" % (modo, veces), "cpu_proceso_ms", "{:.3f}", " ms", "≤ 0.3 ms",
                    lambda x: x <= 0.3)
    for veces in ("1", "3"):
        compara("A whole palette fade in a %s window: share of a core" % ventanas[veces], "presentar",
                "Fundido/veces:%s/" % veces, "cpu_pct", "{:.2f}", " %", "≤ 15 % at 1920 × 1440",
                lambda x: x <= 15)
    for r in (0, 12, 52):
        compara("A step in the window at retraso %d against 16 × retraso + cue + drawing" % r, "paso_ventana",
                "PasoEnVentana/retraso:%d/" % r, "error_pct", "{:+.2f}", " %", "within ±1 %", lambda x: abs(x) <= 1)
    if not any(a != "—" and d != "—" for _, a, d, _ in comparacion):
        sys.exit("rendimiento.sh: no figure was measured on both trees")

fecha = datetime.datetime.now().strftime("%Y-%m-%d %H:%M")
with open(salida, "w") as f:
    f.write("# Performance\n\n")
    if rapido == "1":
        f.write("A quick run of the report's machinery (`--rapido`): these are not measurements.\n\n")
    f.write("Written by `%s`, which builds the Release tree and runs every program in `bench/`\n" % orden)
    f.write("(the window's under a virtual X server when there is no display). A ✓ or ✗ says\n")
    f.write("whether the figure meets its goal. Worst cases (a wait's latest wake-up, the longest\n")
    f.write("gap between frames) take in whatever else the machine was running.\n\n")
    f.write("| | |\n|---|---|\n")
    f.write("| Date | %s |\n| Machine | %s, %s cores |\n| Command | `%s` |\n" % (fecha, modelo, nucleos, orden))
    if de_antes:
        f.write("| Compared with | %s |\n| Runs of each compared benchmark | %s, turn about with the other tree's; medians |\n"
                % (de_antes, rondas))
    f.write("\n| Figure | Measured | Goal |\n|---|---:|---|\n")
    for que, valor, meta in filas:
        f.write("| %s | %s | %s |\n" % (que, valor, meta))
    if de_antes:
        f.write("\n## Before and after\n\n")
        f.write("The window's benchmarks, run in one run on one machine against %s\n" % de_antes)
        f.write("(its sources built with this tree's benchmark programs) and against this tree, turn about;\n")
        f.write("each figure the median of its runs.\n\n")
        f.write("| Figure | Before | After | Goal |\n|---|---:|---:|---|\n")
        for que, a, d, meta in comparacion:
            f.write("| %s | %s | %s | %s |\n" % (que, a, d, meta))
medidas = sum(1 for _, v, _ in filas if v != "—")
if medidas == 0:
    sys.exit("rendimiento.sh: no benchmark gave a figure")
PYTHON
echo "rendimiento.sh: wrote $salida" >&2
