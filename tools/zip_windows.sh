#!/usr/bin/env bash
# Lays out and packs the Windows zip: the program, the ten data files, the
# player's notes, the example settings and every licence.
#   bash tools/zip_windows.sh <sources> <zumbel.exe> <libraries' licences> <folder> <zip>
set -euo pipefail
fuente="$1" programa="$2" licencias="$3" carpeta="$4" zip="$5"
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
for f in "$licencias"/*; do dos "$f" "$carpeta/licencias/$(basename "$f")"; done
(cd "$(dirname "$carpeta")" && TZ=UTC zip -q -X -r "$zip" "$(basename "$carpeta")")
