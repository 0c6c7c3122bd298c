#!/usr/bin/env bash
# The Windows zip as a Windows player meets it, under Debian's Wine on a
# virtual X server: unzipped into a folder of its own, started in a fresh
# prefix made here (offline: no Mono, no Gecko) and played with the keys.
#   - the zip's files, a GUI program needing only Windows's own DLLs, with
#     its icon, its version and every library's source package named;
#   - libcurl as the build links it fetching over HTTP and HTTPS, and the
#     world hall of fame's client sending a game to zumbel_salon;
#   - the menu shows (pixels), a game given up, out by 4: status 0, the
#     table laid in %APPDATA%\ZUM-BEL\ as shipped, F12's screenshot there;
#   - a game given up with a place for it, a name, the hall of fame, out,
#     with the player's zumbel.ini read and its bad line kept in the
#     player's log beside it (and, with ZUMBEL_REGISTRO empty, nowhere);
#   - a data file missing: its message in the window, status 1;
#   - a recording made on Linux (the in-memory machine) plays back to the
#     same table and the same output, and one made under Wine with the
#     player's own table plays back so on Linux;
#   - the window closed mid-game, the session ended, and Ctrl+C in the
#     terminal it was started from (its exit screen there): the table
#     saved, status 0;
#   - started as from Explorer (no console, output nowhere): the exit
#     screen shown in the window until a key, a bad settings line in the
#     log;
#   - nothing written beside the program; unzipped where the player
#     cannot write, played as well.
# Prints the time from the start to the menu.
#   bash tests/windows/probar_wine.sh <zip> <the Linux program (zumbel_salon beside it)>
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
  # A virtual X server of its own, as every window test has.
  exec bash "$raiz/tools/pantalla_propia.sh" bash "$0" --en-pantalla "$zip" "$linux"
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
hijo="" servidor="" guarda=""
limpia() {
  if [ -n "$hijo" ]; then kill "$hijo" 2>/dev/null || true; fi
  if [ -n "$guarda" ]; then kill "$guarda" 2>/dev/null || true; fi
  if [ -n "$servidor" ]; then kill "$servidor" 2>/dev/null || true; fi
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

paso "the zip: its files, a GUI program needing only Windows's own DLLs, its icon and version"
for f in zumbel.exe zumbel{0,1,2,3,4,5,6,7,8,9}.dat LEEME.txt README.txt zumbel.ini.ejemplo COPYING.txt \
  licencias/FUENTES.txt licencias/{SDL2,libpng,zlib}-copyright.txt; do
  [ -f "$juego/$f" ] || falla "$f is not in the zip"
done
cabecera="$(x86_64-w64-mingw32-objdump -p "$juego/zumbel.exe")"
grep -q 'Subsystem.*(Windows GUI)' <<<"$cabecera" || falla "zumbel.exe is not a GUI program"
# Windows's own DLLs: SDL2's, and libcurl's sockets and crypto.
propias='(advapi32|gdi32|imm32|kernel32|oleaut32|ole32|shell32|user32|version|winmm|msvcrt|setupapi|dinput8|cfgmgr32|ws2_32|crypt32|bcrypt|secur32)\.dll'
ajenas="$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$cabecera" | tr 'A-Z' 'a-z' | grep -vxE "$propias" || true)"
[ -z "$ajenas" ] || falla "zumbel.exe needs DLLs the zip does not hold: $ajenas"
# The icon's pictures are in the program as the .ico holds them.
/usr/bin/python3 - "$raiz/packaging/windows/zumbel.ico" "$juego/zumbel.exe" <<'FIN' || falla "the icon is not in zumbel.exe"
import struct, sys
ico, exe = (open(f, "rb").read() for f in sys.argv[1:])
n = struct.unpack_from("<H", ico, 4)[0]
for i in range(n):
    largo, desde = struct.unpack_from("<II", ico, 6 + 16 * i + 8)
    assert exe.find(ico[desde:desde + largo]) >= 0, i
FIN
version="$(sed -n 's/.*version = \([0-9.]*\)f.*/\1/p' "$raiz/src/comun/globales.cpp")"
strings -el "$juego/zumbel.exe" | grep -qx "$version" || falla "no version $version in zumbel.exe's version information"
for p in zlib libpng1.6 libsdl2; do
  tr -d '\r' <"$juego/licencias/FUENTES.txt" | grep -qx "Source package: $p" || falla "FUENTES.txt names no source package $p"
done
# libcurl's sockets (SDL2 opens none): its licence and source, and the JSON
# reader's that comes with it, are in the zip exactly when the program
# links it.
if grep -qix 'ws2_32\.dll' <<<"$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$cabecera")"; then
  for p in curl nlohmann-json; do
    [ -f "$juego/licencias/$p-copyright.txt" ] || falla "zumbel.exe links libcurl: no $p-copyright.txt"
    tr -d '\r' <"$juego/licencias/FUENTES.txt" | grep -q "^Source package: $p" || falla "FUENTES.txt names no $p"
  done
else
  for p in curl nlohmann-json; do
    [ ! -e "$juego/licencias/$p-copyright.txt" ] || falla "$p-copyright.txt in the zip of a program without libcurl"
    ! tr -d '\r' <"$juego/licencias/FUENTES.txt" | grep -q "$p" || falla "FUENTES.txt names $p, not built in"
  done
fi

# libcurl as the Windows build links it (pide_http.exe, beside the zip):
# plain HTTP and TLS through Schannel to a server of the test's own, a
# missing page an error. Wine's Schannel takes any certificate, so a
# refused one is not tried here.
paso "libcurl under Wine: HTTP and HTTPS by Schannel"
pide="$(dirname "$zip")/pide_http.exe"
[ -f "$pide" ] || falla "no pide_http.exe beside the zip"
ajenas="$(x86_64-w64-mingw32-objdump -p "$pide" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' |
  grep -vxE "$propias" || true)"
[ -z "$ajenas" ] || falla "libcurl needs DLLs the zip does not hold: $ajenas"
mkdir "$trabajo/red"
echo "ZUM-BEL $RANDOM" >"$trabajo/red/hola.txt"
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$trabajo/red/clave.pem" -out "$trabajo/red/cert.pem" -days 2 \
  -subj /CN=127.0.0.1 >/dev/null 2>&1 || falla "openssl could not make a certificate"
/usr/bin/python3 - "$trabajo/red" >"$trabajo/red/puertos" 2>"$trabajo/red/servidor.txt" <<'FIN' &
import functools, http.server, ssl, sys, threading
carpeta = sys.argv[1]
manejador = functools.partial(http.server.SimpleHTTPRequestHandler, directory=carpeta)
claro = http.server.ThreadingHTTPServer(("127.0.0.1", 0), manejador)
cifrado = http.server.ThreadingHTTPServer(("127.0.0.1", 0), manejador)
ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
ctx.load_cert_chain(carpeta + "/cert.pem", carpeta + "/clave.pem")
cifrado.socket = ctx.wrap_socket(cifrado.socket, server_side=True)
threading.Thread(target=cifrado.serve_forever, daemon=True).start()
print(claro.server_address[1], cifrado.server_address[1], flush=True)
claro.serve_forever()
FIN
servidor=$!
for ((i = 0; i < 40; ++i)); do [ -s "$trabajo/red/puertos" ] && break; sleep 0.25; done
read -r claro cifrado <"$trabajo/red/puertos" || falla "the test's web server did not start: $(cat "$trabajo/red/servidor.txt")"
for direccion in "http://127.0.0.1:$claro/hola.txt" "https://127.0.0.1:$cifrado/hola.txt"; do
  "$wine" "$pide" "$direccion" >"$trabajo/red/respuesta" 2>"$trabajo/red/errores" ||
    falla "libcurl could not fetch $direccion: $(cat "$trabajo/red/errores")"
  cmp -s "$trabajo/red/respuesta" "$trabajo/red/hola.txt" || falla "$direccion came back as $(cat "$trabajo/red/respuesta")"
done
grep -q '^libcurl/[0-9.]* Schannel$' "$trabajo/red/errores" || falla "libcurl is not the Schannel one: $(cat "$trabajo/red/errores")"
if "$wine" "$pide" "http://127.0.0.1:$claro/nada.txt" >/dev/null 2>"$trabajo/red/errores"; then
  falla "a missing page was taken"
fi
grep -q 'curl 22:' "$trabajo/red/errores" || falla "a missing page: $(cat "$trabajo/red/errores")"
kill "$servidor"
wait "$servidor" 2>/dev/null || true
servidor=""

huella() { (cd "$1" && find . -printf '%p %s %T@\n' | sort); }
huella "$juego" >"$trabajo/junto.antes"

# ---- the window, as probar_paquete.sh reads it -------------------------------

# By its title, which may go on to name a world rank.
ventana() { xdotool search --onlyvisible --name '^ZUM-BEL( |$)' 2>/dev/null | tail -n 1; }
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
# A hall of fame of ten places all held by one name, the first with 10
# times the step in points down to the ninth with one step, the last with
# 0, which a game given up takes.
tabla_con_cero() {  # name of five letters, step
  for ((i = 0; i < 10; ++i)); do
    puntos=$((i < 9 ? $2 * (10 - i) : 0))
    printf '%s\0' "$1"
    printf '%b' "$(printf '\\0%03o' $((puntos & 255)) $((puntos >> 8 & 255)) $((puntos >> 16 & 255)) 0)"
  done
}
# 4 in the menu until the program ends: after a name the table holds the
# screen a few seconds before the menu takes keys again.
sal_con_4() {
  for ((i = 0; i < 10; ++i)); do
    kill -0 "$hijo" 2>/dev/null || break
    tecla 4
    sleep 2
  done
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
# The calibration line shows in the window too, for whoever has no terminal.
espera 30 "the calibration line in the window" es_texto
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
tabla_con_cero PRIMO 1000 >"$mios/zumbel3.dat"
{ head -c 90 "$mios/zumbel3.dat"; printf 'zumba\0\0\0\0\0'; } >"$trabajo/esperada"
# The player's settings from the same folder, in Notepad's line ends: a
# window of one 640 x 480 screen, and a line that is no setting named.
printf '; mine\r\n[pantalla]\r\nventana = 1 ; one screen\r\nrecordar = no\r\nesto no\r\n' >"$mios/zumbel.ini"
# This start keeps the player's log, where a player started from Explorer
# finds what went to standard error: beside the settings.
registro_antes="${ZUMBEL_REGISTRO-sin}"
unset ZUMBEL_REGISTRO
arranca segunda "$juego" /NOINTRO /NODELAY
if [ "$registro_antes" = sin ]; then unset ZUMBEL_REGISTRO; else export ZUMBEL_REGISTRO="$registro_antes"; fi
# The title says so for a while, naming the log the Windows way.
aviso=""
for ((i = 0; i < 120; ++i)); do
  aviso="$(xdotool search --name 'in the settings' getwindowname 2>/dev/null | head -n 1)" || true
  [ -z "$aviso" ] || break
  sleep 0.25
done
case "$aviso" in
  "ZUM-BEL — 1 fault in the settings: see C:\\users\\$usuario\\AppData\\Roaming\\ZUM-BEL\\zumbel.log") ;;
  *) falla "the title did not tell the settings' fault and the log: '$aviso'" ;;
esac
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
grep -q "zumbel.ini:5: 'esto no' is not a setting" "$mios/zumbel.log" ||
  falla "the bad settings line is not in $mios/zumbel.log: $(cat "$mios/zumbel.log" 2>&1)"
[ "$(grep -c '^-- ' "$mios/zumbel.log")" = 1 ] || falla "one start, one heading in the log: $(cat "$mios/zumbel.log")"
rm "$mios/zumbel.ini"

paso "a data file missing: its message in the window, status 1"
falta="$trabajo/sin_datos"
cp -r "$juego" "$falta"
rm "$falta/zumbel0.dat"
# With ZUMBEL_REGISTRO empty, as the test command runs, a bad line goes
# to standard error and nowhere else.
printf '[pantalla]\r\notra cosa\r\n' >"$mios/zumbel.ini"
log_antes="$(md5sum <"$mios/zumbel.log")"
ZUMBEL_REGISTRO= arranca falta "$falta" /NOINTRO /NODELAY
espera 60 "the main menu" es_menu
tecla 1  # the levels are read as a game starts
espera 20 "the load error's message" es_texto
termina 30 falta
[ "$estado" = 1 ] || falla "a missing zumbel0.dat ended with status $estado, not 1"
grep -q 'ZUMBEL0.DAT' "$trabajo/falta.salida" || falla "no message naming ZUMBEL0.DAT: $(cat "$trabajo/falta.salida")"
grep -q "zumbel.ini:2: 'otra cosa' is not a setting" "$trabajo/falta.errores" ||
  falla "the bad line was not on standard error: $(cat "$trabajo/falta.errores")"
[ "$(md5sum <"$mios/zumbel.log")" = "$log_antes" ] || falla "ZUMBEL_REGISTRO= still wrote the log: $(cat "$mios/zumbel.log")"
rm "$mios/zumbel.ini"

# The same recording on the in-memory machine on Linux and in the window
# under Wine: the same table, the same bytes of output.
paso "a recording made on Linux, played back"
for g in derrota cierre; do
  grabacion="$raiz/tests/grabacion/grabaciones/$g.zrec"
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

# And the other way: a game played under Wine with the player's own table
# (not the shipped one), recorded there, plays back on Linux to the same
# table and output.
paso "a recording made under Wine, played back on Linux"
tabla_con_cero TUNEL 500 >"$mios/zumbel3.dat"
cp "$mios/zumbel3.dat" "$trabajo/tabla_de_partida"
ZUMBEL_GRABAR="Z:$trabajo/windows.zrec" arranca grabada "$juego" /NOINTRO /NODELAY
espera 60 "the main menu" es_menu
tecla 1
espera 20 "a game" es_partida
tecla Escape
espera 20 "the name entry" es_menu
for letra in w i n e; do tecla "$letra"; done
sleep 1
sal_con_4
termina 30 grabada
sale_bien grabada
grep -q 'wine' "$mios/zumbel3.dat" || falla "the name was not entered: $(od -c "$mios/zumbel3.dat")"
rm -rf "$trabajo/linux"
mkdir "$trabajo/linux"
cp "$juego"/zumbel[0-9].dat "$trabajo/linux/"
cp "$trabajo/tabla_de_partida" "$trabajo/linux/zumbel3.dat"
(cd "$trabajo/linux" && ZUMBEL_AJUSTES= ZUMBEL_SIN_PANTALLA=1 ZUMBEL_REPRODUCIR="$trabajo/windows.zrec" \
  "$linux" /NOINTRO /NODELAY >salida.txt 2>errores.txt) || falla "the Wine recording on Linux: $(cat "$trabajo/linux/errores.txt")"
cmp "$trabajo/linux/zumbel3.dat" "$mios/zumbel3.dat" || falla "the Wine recording: the tables differ"
cmp "$trabajo/linux/salida.txt" "$trabajo/grabada.salida" || falla "the Wine recording: the outputs differ"

# The world hall of fame's client as the zip builds it in: a game that
# entered a name goes by libcurl to zumbel_salon (the Linux server, on a
# free port), which plays it back and ranks it; the rank shows in the
# window's title and on standard error.
paso "the world hall of fame: a game with a name sent, its rank shown"
salon_linux="$(dirname "$linux")/zumbel_salon"
[ -x "$salon_linux" ] || falla "no zumbel_salon beside the Linux program"
"$salon_linux" --base "$trabajo/salon.sqlite" --puerto 0 --datos "$raiz/data" >"$trabajo/salon.txt" 2>"$trabajo/salon.errores" &
servidor=$!
for ((i = 0; i < 120; ++i)); do grep -q 'listening on http://' "$trabajo/salon.txt" && break; sleep 0.25; done
direccion="$(sed -n 's|.*listening on \(http://[0-9.]*:[0-9]*/\).*|\1|p' "$trabajo/salon.txt")"
[ -n "$direccion" ] || falla "zumbel_salon did not start: $(cat "$trabajo/salon.errores")"
cp "$trabajo/tabla_de_partida" "$mios/zumbel3.dat"
printf '[salon_mundial]\r\nservidor = %s\r\n' "$direccion" >"$mios/zumbel.ini"
arranca mundo "$juego" /NOINTRO /NODELAY
espera 60 "the main menu" es_menu
tecla 1
espera 20 "a game" es_partida
tecla Escape
espera 20 "the name entry" es_menu
for letra in m u n d o; do tecla "$letra"; done
titulo() { xdotool getwindowname "$(ventana)" 2>/dev/null; }
con_puesto() { titulo | grep -q 'world hall of fame: number 1$'; }
espera 60 "the world rank in the title" con_puesto
sal_con_4
termina 30 mundo
sale_bien mundo
grep -qF "the world hall of fame at $direccion: mundo with 0 points is number 1." "$trabajo/mundo.errores" ||
  falla "no world rank on standard error: $(cat "$trabajo/mundo.errores")"
[ -z "$(ls -A "$mios/grabaciones/pendientes" 2>/dev/null)" ] || falla "the game sent is still kept as pending"
kill "$servidor"
wait "$servidor" 2>/dev/null || true
servidor=""
rm "$mios/zumbel.ini"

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

# Started from a terminal (Wine makes it the program's console): what the
# program prints reaches it, and Ctrl+C typed there mid-game leaves
# through the exit screen, the table saved.
paso "Ctrl+C in the terminal it was started from, mid-game"
touch -d '2001-01-01 00:00' "$mios/zumbel3.dat"
mkfifo "$trabajo/teclado"
(exec sleep 600 >"$trabajo/teclado") &
guarda=$!
# script runs its command by $SHELL, or /bin/sh where that is unset; exec
# makes Wine the terminal's own program, not a shell that Ctrl+C ends.
(cd "$trabajo" && exec script -qfec "exec $(printf '%q ' "$wine" "$juego/zumbel.exe" /NOINTRO /NODELAY)" \
  "$trabajo/terminal.txt" <"$trabajo/teclado" >/dev/null 2>&1) &
hijo=$!
espera 60 "the main menu" es_menu
tecla 1
espera 20 "a game" es_partida
printf '\003' >"$trabajo/teclado"
termina 30 terminal
kill "$guarda" 2>/dev/null || true
guarda=""
[ "$estado" = 0 ] || falla "Ctrl+C in the terminal: status $estado"
# The terminal's screen, its cursor moves and blanks left out.
sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' "$trabajo/terminal.txt" | tr -d ' \r\n' | grep -q 'GRACIASPORUTILIZARNUESTROPROGRAMA' ||
  falla "no exit screen in the terminal: $(cat -v "$trabajo/terminal.txt" | head -c 2000)"
[ "$(stat -c %Y "$mios/zumbel3.dat")" -gt "$(date -d '2001-01-02' +%s)" ] || falla "Ctrl+C did not save the table"

# Started as Explorer starts it, with no console and its output going
# nowhere (`start` gives it neither): the exit screen stays in the window
# until a key.
# Its bad settings line is seen only in the log.
paso "started with nowhere to print: the exit screen in the window, the log"
printf '[pantalla]\r\nsin consola\r\n' >"$mios/zumbel.ini"
(unset ZUMBEL_REGISTRO && cd "$trabajo" && exec "$wine" start /wait "Z:${juego//\//\\}\\zumbel.exe" /NOINTRO /NODELAY \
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
grep -q "zumbel.ini:2: 'sin consola' is not a setting" "$mios/zumbel.log" ||
  falla "started with nowhere to print, the bad line is not in the log: $(cat "$mios/zumbel.log")"
rm "$mios/zumbel.ini"

# So started with a switch the game does not take (a shortcut's target
# mistyped): its usage message, which comes before any window, in a box
# that waits for the player; then status 1.
paso "started with nowhere to print and a bad switch: the usage in a box"
(cd "$trabajo" && exec "$wine" start /wait "Z:${juego//\//\\}\\zumbel.exe" /INTRO \
  >"$trabajo/uso.txt" 2>&1 </dev/null) &
hijo=$!
espera 30 "the box with the usage" hay_ventana
sleep 1
kill -0 "$hijo" 2>/dev/null || falla "the program ended without waiting for the box to be read"
tecla Return
termina 10 uso
[ "$estado" = 1 ] || falla "a bad switch: status $estado, not 1"

paso "nothing written beside the program"
huella "$juego" >"$trabajo/junto.despues"
diff "$trabajo/junto.antes" "$trabajo/junto.despues" || falla "the program's folder was written"
for f in zumbel.ini estado.ini zumbel3.tmp; do
  [ ! -e "$juego/$f" ] || falla "$f beside the program"
done
[ -f "$mios/estado.ini" ] || falla "no estado.ini in $mios"

# As in Program Files: the folder and its files only readable by the
# player. Root can write anywhere, so under root the player is nobody, in
# a prefix of nobody's own; another user has the folder made read-only.
paso "unzipped where the player cannot write: a game, F12, out"
cerrada="$trabajo/solo_lectura"
cp -r "$juego" "$cerrada"
como=()
mios_cerrada="$mios"
if [ "$(id -u)" = 0 ]; then
  ajeno="$trabajo/ajeno"
  mkdir -p "$ajeno/casa"
  chown -R nobody "$ajeno"
  chmod -R go-w,a+rX "$cerrada"
  como=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups env HOME="$ajeno/casa" WINEPREFIX="$ajeno/prefijo")
  "${como[@]}" "$wine" wineboot -i >"$trabajo/wineboot-ajeno.txt" 2>&1 || falla "wineboot as nobody: $(cat "$trabajo/wineboot-ajeno.txt")"
  mios_cerrada="$ajeno/prefijo/drive_c/users/nobody/AppData/Roaming/ZUM-BEL"
else
  chmod -R a-w "$cerrada"
fi
rm -f "$mios_cerrada/zumbel3.dat" "$mios_cerrada/zumbel-0001.png"
"${como[@]}" touch "$cerrada/prueba" 2>/dev/null && falla "the player can write in $cerrada"
huella "$cerrada" >"$trabajo/cerrada.antes"
(cd "$trabajo" && exec "${como[@]}" "$wine" "$cerrada/zumbel.exe" /NOINTRO /NODELAY \
  >"$trabajo/cerrada.salida" 2>"$trabajo/cerrada.errores") &
hijo=$!
espera 60 "the main menu" es_menu
tecla F12
tecla 1
espera 20 "a game" es_partida
tecla Escape
espera 20 "the menu after the game" es_menu
tecla 4
termina 30 cerrada
sale_bien cerrada
cmp -s "$mios_cerrada/zumbel3.dat" "$cerrada/zumbel3.dat" || falla "no table laid in $mios_cerrada"
[ -f "$mios_cerrada/zumbel-0001.png" ] || falla "F12 left no screenshot in $mios_cerrada"
huella "$cerrada" >"$trabajo/cerrada.despues"
diff "$trabajo/cerrada.antes" "$trabajo/cerrada.despues" || falla "the closed folder changed"
if ((${#como[@]})); then "${como[@]}" "$(dirname "$wine")/wineserver" -k 2>/dev/null || true; fi
chmod -R u+w "$cerrada"

echo "start to menu under Wine: $al_menu ms (with the calibration, /NOINTRO)"
paso "done"
