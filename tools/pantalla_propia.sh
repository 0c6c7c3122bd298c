#!/usr/bin/env bash
# Runs one window test on a virtual X server of its own, so that the window
# tests run side by side without looking at each other's screens or taking
# each other's windows: the test runner starts every such test through this
# (`pantalla_propia.sh <program> <arguments>`). The server is as the tests
# expect it (1280 x 1024, 24 bits, no window manager; kept up between
# clients, as a test that closes its window and opens another must find it)
# and goes with the test;
# the test's exit status is this script's. Listing a program's tests needs
# no server.
set -uo pipefail
for argumento in "$@"; do
  if [ "$argumento" = "--gtest_list_tests" ]; then exec "$@"; fi
done

carpeta="$(mktemp -d /tmp/zumbel-pantalla-XXXXXX)"
xvfb=""
termina() {
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
  fi
  rm -rf "$carpeta"
}
trap termina EXIT

# The server picks a free display itself and writes its number when it is
# ready to take clients.
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1280x1024x24 3>"$carpeta/pantalla" 2>"$carpeta/xvfb.txt" &
xvfb=$!
numero=""
for _ in $(seq 200); do
  # The number is whole once its line ends.
  if [ "$(wc -l <"$carpeta/pantalla")" -ge 1 ]; then
    numero="$(head -n 1 "$carpeta/pantalla")"
    break
  fi
  if ! kill -0 "$xvfb" 2>/dev/null; then break; fi
  sleep 0.05
done
if [ -z "$numero" ]; then
  echo "pantalla_propia.sh: no virtual X server started:" >&2
  cat "$carpeta/xvfb.txt" >&2
  exit 1
fi

DISPLAY=":$numero" "$@"
