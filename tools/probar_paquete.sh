#!/usr/bin/env bash
# The game as a player meets it once installed. Builds the Debian package
# and checks it with lintian, desktop-file-validate and appstreamcli; then,
# as root, installs it, starts the launcher from the menu entry's Exec line
# with a fresh home under a virtual X server and plays (the menu, a game
# given up, a name, the table, out), checks the player's folder and that
# the installed files were not written, plays again to see the score kept,
# removes the package and checks nothing of it is left.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
id=io.github.zumbel.ZumBel
lanzador=/usr/games/zumbel
datos=/usr/share/games/zumbel
entrada=/usr/share/applications/$id.desktop

falla() {
  echo "probar_paquete: $*" >&2
  exit 1
}
paso() { echo "== package: $* (${SECONDS} s)"; }

# ---- on the virtual X server: one start of the game, keys as a player's ----

ventana() { xdotool search --onlyvisible --name '^ZUM-BEL$' 2>/dev/null | tail -n 1; }
hay_ventana() { [ -n "$(ventana)" ]; }

# Share of the window's points, in the rows y1 to y2 of its 640 x 480
# screen, that show the colour (by default the light blue of the framed
# screens and the panel).
de_color() {  # y1 y2 [colour]
  local v geometria
  v="$(ventana)"
  [ -n "$v" ] || { echo 0; return; }
  geometria="$(xwininfo -id "$v" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
                                        /Width:/{w=$2} /Height:/{h=$2} END{print w "x" h "+" x "+" y}')"
  import -silent -window root -crop "$geometria" +repage ppm:- 2>/dev/null |
    convert ppm:- -sample '640x480!' -crop "640x$(($2 - $1 + 1))+0+$1" +repage \
      -fill '#FEFEFE' -opaque white -fill white -opaque "${3:-#5555FF}" -fill black +opaque white \
      -colorspace gray -format '%[fx:mean]' info: 2>/dev/null || echo 0
}
mas_de() { awk -v a="$1" -v b="$2" 'BEGIN{exit !(a > b)}'; }
es_menu() { mas_de "$(de_color 0 479)" 0.6; }
# The maze's black corridors above, the light blue panel below.
es_partida() { mas_de "$(de_color 392 477)" 0.5 && mas_de "$(de_color 0 380 black)" 0.3; }

espera() {  # seconds, what, test...
  local segundos="$1" que="$2"
  shift 2
  for ((i = 0; i < segundos * 4; ++i)); do
    if "$@"; then return 0; fi
    sleep 0.25
  done
  falla "$que did not show within $segundos s"
}

tecla() { xdotool key --window "$(ventana)" "$1"; }

# The command of a menu entry's Exec line, in the array orden: its field
# codes dropped, the first word in double quotes when it holds a space.
orden_del_menu() {  # desktop file
  local linea primero resto
  linea="$(sed -n 's/^Exec=//p' "$1")"
  linea="${linea//%[fFuUdDnNickvm]/}"
  if [[ $linea == \"* ]]; then
    primero="${linea#\"}"
    primero="${primero%%\"*}"
    resto="${linea#\""$primero"\"}"
  else
    primero="${linea%% *}"
    resto="${linea#"$primero"}"
  fi
  local -a demas
  read -r -a demas <<<"$resto"
  orden=("$primero" "${demas[@]}")
}

# Starts the menu entry's command with the home and switches given, plays
# the keys of the chosen round and waits for the program's end.
una_partida() {  # home, round: primera | nombre | tabla
  local casa="$1" ronda="$2"
  orden_del_menu "$entrada"
  env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_STATE_HOME -u ZUMBEL_AJUSTES -u ZUMBEL_REGISTRO HOME="$casa" SDL_AUDIODRIVER=dummy "${orden[@]}" /NOINTRO /NODELAY >"$casa/salida.txt" 2>&1 &
  hijo=$!
  trap 'kill "$hijo" 2>/dev/null || true' EXIT
  espera 20 "the window titled ZUM-BEL" hay_ventana
  espera 60 "the main menu" es_menu
  case "$ronda" in
    primera)
      tecla F12
      tecla 1
      espera 20 "a game" es_partida
      # A game given up scores nothing: the table laid from the package has
      # no place for it, so the menu comes back.
      tecla Escape
      espera 20 "the menu after the game" es_menu
      ;;
    nombre)
      tecla 1
      espera 20 "a game" es_partida
      tecla Escape
      espera 20 "the name entry" es_menu
      for letra in z u m b a; do tecla "$letra"; done
      sleep 1
      es_menu || falla "the table did not show after the name"
      ;;
    tabla)
      tecla 3
      sleep 1
      es_menu || falla "the hall of fame did not show"
      ;;
  esac
  tecla 4
  local estado=0
  for ((i = 0; i < 120; ++i)); do kill -0 "$hijo" 2>/dev/null || break; sleep 0.25; done
  kill -0 "$hijo" 2>/dev/null && falla "the program did not end after 4"
  wait "$hijo" || estado=$?
  trap - EXIT
  [ "$estado" = 0 ] || falla "exit status $estado ($ronda): $(cat "$casa/salida.txt")"
  grep -q 'GRACIAS POR UTILIZAR NUESTRO PROGRAMA:' "$casa/salida.txt" || falla "no exit screen: $(cat "$casa/salida.txt")"
}

if [ "${1-}" = --en-pantalla ]; then
  una_partida "$2" "$3"
  exit 0
fi

# ---- the package and its validators -------------------------------------

paso "building"
bash "$raiz/tools/empaquetar.sh" >/dev/null
deb="$(ls "$raiz"/build/paquete/zumbel_*.deb)"
trabajo="$(mktemp -d /tmp/zumbel-paquete-XXXXXX)"
quita_trabajo() { rm -rf "$trabajo"; }
trap quita_trabajo EXIT
dpkg-deb -x "$deb" "$trabajo/arbol"

paso "dependencies"
depende="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depende"
for p in libsdl2-2.0-0 libpng16-16 libinih1; do
  grep -qE "(^|, )$p( |,|$)" <<<"$depende" || falla "$p is not among the dependencies"
done
! grep -q -- '-dev' <<<"$depende" || falla "a -dev package among the dependencies"

paso "lintian"
estado=0
lintian --fail-on error,warning -I "$deb" >"$trabajo/lintian.txt" 2>&1 || estado=$?
grep -v 'running with root privileges' "$trabajo/lintian.txt" || true
[ "$estado" = 0 ] || falla "lintian reports errors or warnings"

paso "desktop-file-validate"
desktop-file-validate "$trabajo/arbol$entrada"

paso "appstreamcli validate"
informe="$(appstreamcli validate --no-net "$trabajo/arbol/usr/share/metainfo/$id.metainfo.xml" 2>&1 || true)"
echo "$informe"
# Any error or warning fails.
if grep -qE '^[EW]: ' <<<"$informe"; then
  falla "appstreamcli reports errors or warnings"
fi

# Installed by hand under another prefix, the launcher and the menu entry
# name that prefix's files, and the game starts from them (on the in-memory
# machine, which ends at the menu's first key wait with status 3).
paso "cmake --install under another prefix"
prefijo="$trabajo/el prefijo de 'Ana' (a mano)"
cmake --install "$raiz/build/paquete" --prefix "$prefijo" >/dev/null
desktop-file-validate "$prefijo/share/applications/$id.desktop"
orden_del_menu "$prefijo/share/applications/$id.desktop"
[ "${orden[*]}" = "$prefijo/games/zumbel" ] || falla "the menu entry starts ${orden[*]}, not the launcher in $prefijo"
estado=0
env -i PATH=/usr/bin:/bin HOME="$trabajo/a mano" ZUMBEL_SIN_PANTALLA=1 "${orden[@]}" /NOINTRO >/dev/null 2>&1 || estado=$?
[ "$estado" = 3 ] || falla "the launcher under $prefijo ended with status $estado, not at the menu"
cmp -s "$trabajo/a mano/.local/share/zumbel/zumbel3.dat" "$prefijo/share/games/zumbel/zumbel3.dat" ||
  falla "the launcher under $prefijo laid no table"

if [ "$(id -u)" -ne 0 ]; then
  echo "== package: installing it needs root; the install check was not run"
  exit 0
fi

# ---- installed, as a player meets it ------------------------------------

# One install check at a time on this machine.
exec 9>/var/lock/zumbel-paquete.lock
flock -w 900 9 || falla "another install check holds /var/lock/zumbel-paquete.lock"
quita_paquete() {
  apt-get -o DPkg::Lock::Timeout=900 purge -y -qq zumbel >/dev/null 2>&1 || true
}
if dpkg-query -W -f='${Status}' zumbel 2>/dev/null | grep -q 'ok installed'; then
  echo "zumbel is installed already (an earlier check's?): removing it first"
  quita_paquete
fi
trap 'quita_paquete; quita_trabajo' EXIT

paso "installing"
export DEBIAN_FRONTEND=noninteractive
cp "$deb" "$trabajo/"
apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "$trabajo/$(basename "$deb")" >/dev/null
dpkg -L zumbel >"$trabajo/ficheros"
[ -x "$lanzador" ] || falla "no launcher at $lanzador"
grep -qx "Exec=$lanzador" "$entrada" || falla "the menu entry does not start $lanzador"
man -w 6 zumbel >/dev/null || falla "no manual page in section 6"
for lado in 16 32 48 64 128 256; do
  icono=/usr/share/icons/hicolor/${lado}x$lado/apps/$id.png
  [ "$(identify -format '%wx%h' "$icono")" = "${lado}x$lado" ] || falla "$icono is not $lado pixels a side"
done
sumas() { (cd / && find "${datos#/}" usr/lib/games/zumbel -type f -exec md5sum {} + | sort); }
sumas >"$trabajo/sumas.antes"

pantalla=(xvfb-run -a -s "-screen 0 1280x1024x24")
casa="$trabajo/casa"
carpeta="$casa/.local/share/zumbel"
mkdir -p "$casa"

paso "first start: the menu, a game given up, out"
"${pantalla[@]}" bash "$0" --en-pantalla "$casa" primera
for n in 0 1 2 4 5 6 7 8 9; do
  [ "$(readlink "$carpeta/zumbel$n.dat")" = "$datos/zumbel$n.dat" ] || falla "zumbel$n.dat is not a link to $datos"
done
if [ ! -f "$carpeta/zumbel3.dat" ] || [ -L "$carpeta/zumbel3.dat" ]; then
  falla "the hall of fame is not the player's own copy"
fi
cmp -s "$carpeta/zumbel3.dat" "$datos/zumbel3.dat" || falla "the player's first table is not the installed one"
[ "$(identify -format '%wx%h' "$carpeta/zumbel-0001.png")" = 640x480 ] || falla "F12 left no screenshot in $carpeta"

# The table laid from the package has no place for a game given up; this
# player's has one, its last place at 0 points, as a table brought from
# another machine. The launcher must keep it.
tabla_con_un_cero() {
  local i puntos
  for ((i = 0; i < 10; ++i)); do
    puntos=$((i < 9 ? 1000 * (10 - i) : 0))
    printf 'PRIMO\0'
    printf '%b' "$(printf '\\0%03o' $((puntos & 255)) $((puntos >> 8 & 255)) $((puntos >> 16 & 255)) $((puntos >> 24 & 255)))"
  done
}
tabla_con_un_cero >"$carpeta/zumbel3.dat"
[ "$(stat -c %s "$carpeta/zumbel3.dat")" = 100 ] || falla "the laid table is not 100 bytes"
esperada="$trabajo/esperada"
{ head -c 90 "$carpeta/zumbel3.dat"; printf 'zumba\0\0\0\0\0'; } >"$esperada"

paso "second start: a game given up, a name, the table, out"
"${pantalla[@]}" bash "$0" --en-pantalla "$casa" nombre
cmp -s "$carpeta/zumbel3.dat" "$esperada" || falla "the new table is not in $carpeta: $(od -c "$carpeta/zumbel3.dat")"

paso "third start: the table kept"
"${pantalla[@]}" bash "$0" --en-pantalla "$casa" tabla
cmp -s "$carpeta/zumbel3.dat" "$esperada" || falla "the score was not kept"

sumas >"$trabajo/sumas.despues"
cmp -s "$trabajo/sumas.antes" "$trabajo/sumas.despues" || falla "the installed files were written"
dpkg --verify zumbel || falla "dpkg finds the installed files changed"

# The launcher's own choices, on the in-memory machine, which ends at the
# menu's first key wait with status 3. Each case: the environment, the
# status, and the folder the game must have run in ("" for none).
paso "the launcher's folder"
lanza() {  # status-expected folder-expected env...
  local esperado="$1" donde="$2" estado=0
  shift 2
  env -i PATH=/usr/bin:/bin ZUMBEL_SIN_PANTALLA=1 "$@" "$lanzador" /NOINTRO /NODELAY >"$trabajo/lanza.txt" 2>&1 || estado=$?
  [ "$estado" = "$esperado" ] || falla "launcher with $*: status $estado, not $esperado: $(cat "$trabajo/lanza.txt")"
  if [ -n "$donde" ]; then
    cmp -s "$donde/zumbel3.dat" "$datos/zumbel3.dat" || falla "launcher with $*: no table laid in $donde"
  fi
}
cd "$trabajo"
raro="$trabajo/datos con espacios * y -guion"
lanza 3 "$raro/zumbel" HOME="$casa" XDG_DATA_HOME="$raro"
lanza 3 "$trabajo/otra/.local/share/zumbel" HOME="$trabajo/otra" XDG_DATA_HOME=relativa
[ ! -e "$trabajo/relativa" ] || falla "a relative XDG_DATA_HOME was used"
lanza 1 "" HOME=relativa
[ ! -e "$trabajo/relativa" ] || falla "a relative HOME was used"
grep -q 'HOME no es una ruta absoluta' "$trabajo/lanza.txt" || falla "no message for a relative HOME"
# A level file of the player's own stays in place of the link.
printf 'propio' >"$trabajo/otra/.local/share/zumbel/zumbel0.dat.nuevo"
mv -f "$trabajo/otra/.local/share/zumbel/zumbel0.dat.nuevo" "$trabajo/otra/.local/share/zumbel/zumbel0.dat"
lanza 3 "" HOME="$trabajo/otra"
[ "$(cat "$trabajo/otra/.local/share/zumbel/zumbel0.dat")" = propio ] || falla "the player's own level file was replaced"

paso "removing"
apt-get -o DPkg::Lock::Timeout=900 purge -y -qq zumbel >/dev/null
trap quita_trabajo EXIT
while IFS= read -r f; do
  if [ -f "$f" ] || [ -L "$f" ]; then falla "$f is left after removing the package"; fi
done <"$trabajo/ficheros"
restos="$(find /usr /etc /opt /var/lib/dpkg/info -xdev \( -iname '*zumbel*' -o -name "$id*" \) 2>/dev/null || true)"
[ -z "$restos" ] || falla "left after removing the package: $restos"
cmp -s "$carpeta/zumbel3.dat" "$esperada" || falla "removing the package touched the player's folder"
paso "done"
