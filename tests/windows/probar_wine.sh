#!/usr/bin/env bash
# The Windows zip as a Windows player meets it, under Debian's Wine on a
# virtual X server: unzipped into a folder of its own, started in a fresh
# prefix made here (offline: no Mono, no Gecko) and played with the keys.
#   - the menu shows (pixels), a game given up, out by 4: status 0, the
#     table laid in %APPDATA%\ZUM-BEL\ as shipped, F12's screenshot there;
#   - a game given up with a place for it, a name, the hall of fame, out,
#     with the player's zumbel.ini read;
#   - a data file missing: its message in the window, status 1;
#   - a recording made on Linux (the in-memory machine) plays back to the
#     same table and the same output;
#   - the window closed mid-game, and the session ended: the table saved,
#     status 0;
#   - started as from Explorer (no console, output nowhere): the exit
#     screen shown in the window until a key;
#   - nothing written beside the program.
# Prints the time from the start to the menu.
#   bash tests/windows/probar_wine.sh <zip> <the Linux program>
set -euo pipefail
raiz="$(cd "$(dirname "$0")/../.." && pwd)"

falla() {
  echo "probar_wine: $*" >&2
  exit 1
}
paso() { echo "== Windows under Wine: $* (${SECONDS} s)"; }

if [ "${1-}" != --en-pantalla ]; then
  zip="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
  linux="$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"
  [ -f "$zip" ] || falla "no zip at $zip"
  [ -x "$linux" ] || falla "no Linux program at $linux"
  exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" --en-pantalla "$zip" "$linux"
fi
zip="$2" linux="$3"

wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine="$(command -v wine64 || command -v wine)"
trabajo="$(dirname "$zip")/wine"
rm -rf "$trabajo"
mkdir -p "$trabajo"
export WINEPREFIX="$trabajo/prefijo" WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all WINEARCH=win64
# Neither the runner's settings nor a recording of theirs.
unset ZUMBEL_AJUSTES ZUMBEL_GRABAR ZUMBEL_REPRODUCIR ZUMBEL_SIN_PANTALLA
hijo=""
limpia() {
  if [ -n "$hijo" ]; then kill "$hijo" 2>/dev/null || true; fi
  "$(dirname "$wine")/wineserver" -k 2>/dev/null || wineserver -k 2>/dev/null || true
}
trap limpia EXIT

paso "a fresh prefix"
inicio_prefijo=$SECONDS
"$wine" wineboot -i >"$trabajo/wineboot.txt" 2>&1 || falla "wineboot: $(cat "$trabajo/wineboot.txt")"
"$(dirname "$wine")/wineserver" -w 2>/dev/null || true
echo "prefix made in $((SECONDS - inicio_prefijo)) s"
usuario="$(ls "$WINEPREFIX/drive_c/users" | grep -vx Public | head -n 1)"
mios="$WINEPREFIX/drive_c/users/$usuario/AppData/Roaming/ZUM-BEL"
(cd "$trabajo" && unzip -q "$zip")
juego="$(find "$trabajo" -maxdepth 2 -name zumbel.exe -printf '%h\n' | head -n 1)"
[ -n "$juego" ] || falla "no zumbel.exe in the zip"
huella() { (cd "$1" && find . -printf '%p %s %T@\n' | sort); }
huella "$juego" >"$trabajo/junto.antes"

# ---- the window, as probar_paquete.sh reads it -------------------------------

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
es_partida() { mas_de "$(de_color 392 477)" 0.5 && mas_de "$(de_color 0 380 black)" 0.3; }
# The text screen: black, a row of light grey letters.
es_texto() { mas_de "$(de_color 0 479 black)" 0.9 && mas_de "$(de_color 0 479 '#AAAAAA')" 0.001; }

espera() {  # seconds, what, test...
  local segundos="$1" que="$2"
  shift 2
  for ((i = 0; i < segundos * 4; ++i)); do
    if "$@"; then return 0; fi
    sleep 0.25
  done
  falla "$que did not show within $segundos s"
}
tecla() { xdotool key --window "$(ventana)" "$1" 2>/dev/null; }

# Starts the program in the background, from a folder that is not its own,
# as a shortcut elsewhere would; output and errors in $trabajo/<name>.
arranca() {  # name, folder of the program, switches...
  local nombre="$1" carpeta="$2"
  shift 2
  (cd "$trabajo" && exec "$wine" "$carpeta/zumbel.exe" "$@" >"$trabajo/$nombre.salida" 2>"$trabajo/$nombre.errores") &
  hijo=$!
}
termina() {  # seconds, name: waits for the end, its status in $estado
  estado=0
  for ((i = 0; i < $1 * 4; ++i)); do kill -0 "$hijo" 2>/dev/null || break; sleep 0.25; done
  kill -0 "$hijo" 2>/dev/null && falla "$2: the program did not end"
  wait "$hijo" || estado=$?
  hijo=""
}
sale_bien() {  # name
  [ "$estado" = 0 ] || falla "$1: exit status $estado: $(cat "$trabajo/$1.salida" "$trabajo/$1.errores")"
  grep -q 'GRACIAS POR UTILIZAR NUESTRO PROGRAMA:' "$trabajo/$1.salida" || falla "$1: no exit screen on its output"
}

# ---- a player's sessions --------------------------------------------------------

paso "first start: the menu, F12, a game given up, out by 4"
[ ! -e "$mios" ] || falla "the fresh prefix already has $mios"
antes=$(date +%s%N)
arranca primera "$juego" /NOINTRO
espera 60 "the window titled ZUM-BEL" hay_ventana
espera 60 "the main menu" es_menu
al_menu=$((($(date +%s%N) - antes) / 1000000))
tecla F12
tecla 1
espera 20 "a game" es_partida
tecla Escape
espera 20 "the menu after the game" es_menu
tecla 4
termina 30 primera
sale_bien primera
cmp -s "$mios/zumbel3.dat" "$juego/zumbel3.dat" || falla "the first table in $mios is not the shipped one"
[ "$(identify -format '%wx%h' "$mios/zumbel-0001.png")" = 640x480 ] || falla "F12 left no screenshot in $mios"
grep -q 'Calculando velocidad del sistema' "$trabajo/primera.salida" || falla "no calibration line on the output"

# A table with its last place at 0 points: a game given up takes it.
paso "second start: a game given up, a name, the hall of fame, out"
for ((i = 0; i < 10; ++i)); do
  puntos=$((i < 9 ? 1000 * (10 - i) : 0))
  printf 'PRIMO\0'
  printf '%b' "$(printf '\\0%03o' $((puntos & 255)) $((puntos >> 8 & 255)) $((puntos >> 16 & 255)) 0)"
done >"$mios/zumbel3.dat"
{ head -c 90 "$mios/zumbel3.dat"; printf 'zumba\0\0\0\0\0'; } >"$trabajo/esperada"
# The player's settings from the same folder, in Notepad's line ends: a
# window of one 640 x 480 screen, and a line that is no setting named.
printf '; mine\r\n[pantalla]\r\nventana = 1 ; one screen\r\nrecordar = no\r\nesto no\r\n' >"$mios/zumbel.ini"
arranca segunda "$juego" /NOINTRO /NODELAY
espera 60 "the main menu" es_menu
tamano="$(xwininfo -id "$(ventana)" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}')"
[ "$tamano" = 640x480 ] || falla "zumbel.ini asked for a 640 x 480 window, not $tamano"
grep -q "zumbel.ini:5: 'esto no' is not a setting" "$trabajo/segunda.errores" ||
  falla "the bad settings line was not named: $(cat "$trabajo/segunda.errores")"
tecla 1
espera 20 "a game" es_partida
tecla Escape
espera 20 "the name entry" es_menu
for letra in z u m b a; do tecla "$letra"; done
sleep 1
es_menu || falla "the table did not show after the name"
cmp -s "$mios/zumbel3.dat" "$trabajo/esperada" || falla "the name was not saved at once: $(od -c "$mios/zumbel3.dat")"
espera 20 "the menu after the table" es_menu
tecla 3
sleep 1
es_menu || falla "the hall of fame did not show"
tecla 4
termina 30 segunda
sale_bien segunda
cmp -s "$mios/zumbel3.dat" "$trabajo/esperada" || falla "the score was not kept"
rm "$mios/zumbel.ini"

paso "a data file missing: its message in the window, status 1"
falta="$trabajo/sin_datos"
cp -r "$juego" "$falta"
rm "$falta/zumbel0.dat"
arranca falta "$falta" /NOINTRO /NODELAY
espera 60 "the main menu" es_menu
tecla 1  # the levels are read as a game starts
espera 20 "the load error's message" es_texto
termina 30 falta
[ "$estado" = 1 ] || falla "a missing zumbel0.dat ended with status $estado, not 1"
grep -q 'ZUMBEL0.DAT' "$trabajo/falta.salida" || falla "no message naming ZUMBEL0.DAT: $(cat "$trabajo/falta.salida")"

# The same recording on the in-memory machine on Linux and in the window
# under Wine: the same table, the same bytes of output.
paso "a recording made on Linux, played back"
for g in derrota cierre; do
  grabacion="$raiz/tests/shell/grabaciones/$g.zrec"
  read -r -a interruptores <<<"$(sed -n 's/^interruptores //p' "$grabacion")"
  rm -rf "$trabajo/linux" "$mios/zumbel3.dat"
  mkdir "$trabajo/linux"
  cp "$juego"/zumbel[0-9].dat "$trabajo/linux/"
  (cd "$trabajo/linux" && ZUMBEL_AJUSTES= ZUMBEL_SIN_PANTALLA=1 ZUMBEL_REPRODUCIR="$grabacion" \
    "$linux" "${interruptores[@]}" >salida.txt 2>errores.txt) || falla "$g on Linux: $(cat "$trabajo/linux/errores.txt")"
  ZUMBEL_REPRODUCIR="Z:$grabacion" arranca "$g" "$juego" "${interruptores[@]}"
  termina 240 "$g"
  [ "$estado" = 0 ] || falla "$g under Wine: status $estado: $(cat "$trabajo/$g.errores")"
  cmp "$trabajo/linux/zumbel3.dat" "$mios/zumbel3.dat" || falla "$g: the tables differ"
  cmp "$trabajo/linux/salida.txt" "$trabajo/$g.salida" || falla "$g: the outputs differ"
done

paso "the window closed mid-game: the table saved"
touch -d '2001-01-01 00:00' "$mios/zumbel3.dat"
guardada="$(cat "$mios/zumbel3.dat" | md5sum)"
arranca cierre "$juego" /NOINTRO /NODELAY
espera 60 "the main menu" es_menu
tecla 1
espera 20 "a game" es_partida
# As the close button does: WM_CLOSE to the program's windows.
"$wine" taskkill /im zumbel.exe >"$trabajo/taskkill.txt" 2>&1 || falla "taskkill: $(cat "$trabajo/taskkill.txt")"
termina 30 cierre
sale_bien cierre
[ "$(stat -c %Y "$mios/zumbel3.dat")" -gt "$(date -d '2001-01-02' +%s)" ] || falla "closing the window did not save the table"
[ "$(cat "$mios/zumbel3.dat" | md5sum)" = "$guardada" ] || falla "the game given up by closing changed the table"

# Logging off: Windows asks every program's windows whether the session
# may end, then tells them it ends (wineboot --end-session does both).
paso "the session ended mid-game: the table saved"
touch -d '2001-01-01 00:00' "$mios/zumbel3.dat"
arranca sesion "$juego" /NOINTRO /NODELAY
espera 60 "the main menu" es_menu
tecla 1
espera 20 "a game" es_partida
"$wine" wineboot --end-session >"$trabajo/wineboot-fin.txt" 2>&1 || falla "wineboot: $(cat "$trabajo/wineboot-fin.txt")"
termina 30 sesion
sale_bien sesion
[ "$(stat -c %Y "$mios/zumbel3.dat")" -gt "$(date -d '2001-01-02' +%s)" ] || falla "the session's end did not save the table"

# Started as Explorer starts it, with no console and its output going
# nowhere (`start` gives it neither): the exit screen stays in the window
# until a key.
paso "started with nowhere to print: the exit screen in the window"
(cd "$trabajo" && exec "$wine" start /wait "Z:${juego//\//\\}\\zumbel.exe" /NOINTRO /NODELAY \
  >"$trabajo/explorador.txt" 2>&1 </dev/null) &
hijo=$!
espera 60 "the main menu" es_menu
tecla 4
es_despedida() { mas_de "$(de_color 0 100 '#55FF55')" 0.005 && mas_de "$(de_color 0 479 black)" 0.8; }
espera 20 "the exit screen in the window" es_despedida
sleep 1
kill -0 "$hijo" 2>/dev/null || falla "the program ended without showing its exit screen"
tecla space
termina 10 explorador
[ "$estado" = 0 ] || falla "started with nowhere to print: status $estado"

paso "nothing written beside the program"
huella "$juego" >"$trabajo/junto.despues"
diff "$trabajo/junto.antes" "$trabajo/junto.despues" || falla "the program's folder was written"
for f in zumbel.ini estado.ini zumbel3.tmp; do
  [ ! -e "$juego/$f" ] || falla "$f beside the program"
done
[ -f "$mios/estado.ini" ] || falla "no estado.ini in $mios"

echo "start to menu under Wine: $al_menu ms (with the calibration, /NOINTRO)"
paso "done"
