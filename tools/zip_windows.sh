#!/usr/bin/env bash
# Lays out and packs the Windows zip: the program, the ten data files, the
# player's notes, the example settings and every licence.
# The last argument is 1 when the program links libcurl (the world hall of
# fame's client), 0 when not.
#   bash tools/zip_windows.sh <sources> <zumbel.exe> <libraries' licences> <folder> <zip> <0|1>
set -euo pipefail
fuente="$1" programa="$2" licencias="$3" carpeta="$4" zip="$5" con_curl="$6"
rm -rf "$carpeta" "$zip"
mkdir -p "$carpeta/licencias"
cp "$programa" "$carpeta/zumbel.exe"
cp "$fuente"/data/zumbel[0-9].dat "$carpeta/"
# Windows's own line ends for the text a player opens in Notepad.
dos() { sed 's/\r*$/\r/' "$1" >"$2"; }
dos "$fuente/packaging/windows/LEEME.txt" "$carpeta/LEEME.txt"
dos "$fuente/packaging/windows/README.txt" "$carpeta/README.txt"
dos "$fuente/docs/zumbel.ini.ejemplo" "$carpeta/zumbel.ini.ejemplo"
# The program's licence, and each library's.
licencia="$fuente/LICENSE"
[ -f "$licencia" ] || licencia=/usr/share/common-licenses/GPL-3
dos "$licencia" "$carpeta/COPYING.txt"
# libcurl and the JSON reader are built with the rest but go into the
# program only with the world hall of fame's client: without it, their
# licences and sources stay out.
for f in "$licencias"/*; do
  case "$(basename "$f")" in
    curl-copyright.txt | nlohmann-json-copyright.txt)
      if [ "$con_curl" = 1 ]; then dos "$f" "$carpeta/licencias/$(basename "$f")"; fi ;;
    FUENTES.txt)
      awk -v con_curl="$con_curl" 'BEGIN{RS=""; ORS="\n\n"}
                                   con_curl || !/(^|\n)Source package: (curl|nlohmann-json3)\n/' "$f" |
        sed '$d' | sed 's/\r*$/\r/' >"$carpeta/licencias/FUENTES.txt" ;;
    *) dos "$f" "$carpeta/licencias/$(basename "$f")" ;;
  esac
done
(cd "$(dirname "$carpeta")" && TZ=UTC zip -q -X -r "$zip" "$(basename "$carpeta")")
