#!/usr/bin/env bash
# Builds the libraries the Windows program links (SDL2, libpng, zlib,
# libcurl, and the JSON reader's headers) from Debian 12's own source
# packages, cross-compiled with mingw-w64 (POSIX threads), as static
# libraries in <folder>: include/, lib/ and share/ (with curl's and the JSON
# reader's CMake packages), the licence files in licencias/ and the
# versions and checksums in licencias/FUENTES.txt.
# The configure step of the preset `windows` runs it; a folder that already
# holds a build made by this same script is kept as it is, one made by an
# older script is made again.
#   bash tools/bibliotecas_windows.sh <folder>
set -euo pipefail
destino="$(mkdir -p "$1" && cd "$1" && pwd)"
hecho="$destino/hecho"
huella="script $(sha256sum <"$0" | cut -d' ' -f1)"
if [ -f "$hecho" ] && grep -qxF "$huella" "$hecho"; then exit 0; fi
rm -f "$hecho"
raiz="$(cd "$(dirname "$0")/.." && pwd)"
nucleos="${ZUMBEL_NUCLEOS:-$(nproc)}"
objetivo=x86_64-w64-mingw32
export CC="$objetivo-gcc-posix" CXX="$objetivo-g++-posix" AR="$objetivo-ar" RANLIB="$objetivo-ranlib"
inicio=$(date +%s)

trabajo="$destino/fuentes"
rm -rf "$trabajo" "$destino/include" "$destino/lib" "$destino/licencias"
mkdir -p "$trabajo" "$destino/include" "$destino/lib" "$destino/licencias"

# The machine's own package sources, as deb-src, in a private apt state:
# the system's lists and cache are not touched.
apt_dir="$trabajo/apt"
mkdir -p "$apt_dir/listas/partial" "$apt_dir/cache/archives/partial" "$apt_dir/partes"
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] || continue
  # Stanzas of type deb, made deb-src; the rest left out.
  awk 'BEGIN{RS=""; ORS="\n\n"} /(^|\n)Types:[^\n]*deb([ \n]|$)/ {sub(/Types:[^\n]*/, "Types: deb-src"); print}' "$f" \
    >"$apt_dir/partes/$(basename "$f")"
done
if [ -f /etc/apt/sources.list ]; then
  sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list >"$apt_dir/partes/fuentes.list"
fi
apt_opc=(-q -o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$apt_dir/partes"
         -o "Dir::State::Lists=$apt_dir/listas" -o "Dir::Cache=$apt_dir/cache" -o "APT::Sandbox::User=root")
apt-get "${apt_opc[@]}" update >"$trabajo/apt.log" 2>&1 || { cat "$trabajo/apt.log" >&2; exit 1; }

paquetes=(zlib libpng1.6 libsdl2 curl nlohmann-json3)
# apt-get source fetches the version the index serves (its files checked
# against the signed index) and dpkg-source unpacks it only when every file
# matches the checksums of its .dsc.
(cd "$trabajo" && apt-get "${apt_opc[@]}" source "${paquetes[@]}" >>"$trabajo/apt.log" 2>&1) ||
  { cat "$trabajo/apt.log" >&2; exit 1; }
# The same check made here too, whatever dpkg-source's settings: every
# file each .dsc names, by its SHA-256 sum and size.
for dsc in "$trabajo"/*.dsc; do
  sed -n '/^Checksums-Sha256:/,/^[^ ]/{/^ /p}' "$dsc" | while read -r suma largo nombre; do
    [ "$(stat -c %s "$trabajo/$nombre")" = "$largo" ] &&
      [ "$(sha256sum <"$trabajo/$nombre" | cut -d' ' -f1)" = "$suma" ] ||
      { echo "bibliotecas_windows.sh: $nombre does not match $(basename "$dsc")" >&2; exit 1; }
  done
done

{
  echo "The libraries linked into zumbel.exe, built from Debian 12's source packages"
  echo "(each checked by dpkg-source against the SHA-256 sums of its .dsc):"
  for dsc in "$trabajo"/*.dsc; do
    echo
    sed -n 's/^Source: /Source package: /p; s/^Version: /Version: /p' "$dsc"
    sed -n '/^Checksums-Sha256:/,/^[^ ]/{/^ /p}' "$dsc"
  done
} >"$destino/licencias/FUENTES.txt"
carpeta() { find "$trabajo" -maxdepth 1 -type d -name "$1-*" | head -n 1; }

# zlib: its library's sources compiled as they are (the Debian tarball
# leaves out the upstream's Windows makefiles), into a static library.
z="$(carpeta zlib)"
(cd "$z" && printf '%s\n' adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
                          inftrees trees uncompr zutil |
   xargs -P "$nucleos" -I{} "$CC" -O2 -c {}.c -o {}.o && "$AR" rcs libz.a ./*.o) >"$trabajo/zlib.log" 2>&1 ||
  { tail -n 40 "$trabajo/zlib.log" >&2; exit 1; }
cp "$z/zlib.h" "$z/zconf.h" "$destino/include/"
cp "$z/libz.a" "$destino/lib/"
cp "$z/debian/copyright" "$destino/licencias/zlib-copyright.txt"

cadena="$trabajo/mingw.cmake"
cat >"$cadena" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER $CC)
set(CMAKE_CXX_COMPILER $CXX)
set(CMAKE_RC_COMPILER $objetivo-windres)
set(CMAKE_FIND_ROOT_PATH /usr/$objetivo $destino)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
EOF
cmake_opc=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$cadena" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$destino")

# libpng: static, no tools or tests, over the zlib above.
p="$(carpeta libpng1.6)"
cmake -S "$p" -B "$trabajo/png-obra" "${cmake_opc[@]}" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
  -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON \
  -DZLIB_INCLUDE_DIR="$destino/include" -DZLIB_LIBRARY="$destino/lib/libz.a" >"$trabajo/png.log" 2>&1 &&
  cmake --build "$trabajo/png-obra" -j"$nucleos" --target install >>"$trabajo/png.log" 2>&1 ||
  { tail -n 40 "$trabajo/png.log" >&2; exit 1; }
cp "$p/debian/copyright" "$destino/licencias/libpng-copyright.txt"

# SDL2: static, with only the subsystems the game opens (video, audio,
# events, the game controller and its joystick) and no test library.
s="$(carpeta libsdl2)"
cmake -S "$s" -B "$trabajo/sdl-obra" "${cmake_opc[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL_TESTS=OFF -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF \
  -DSDL_FILESYSTEM=OFF -DSDL_HIDAPI=OFF -DSDL_VULKAN=OFF -DSDL_RENDER_D3D=ON -DSDL_OPENGLES=OFF \
  -DSDL_STATIC_PIC=OFF >"$trabajo/sdl.log" 2>&1 &&
  cmake --build "$trabajo/sdl-obra" -j"$nucleos" --target install >>"$trabajo/sdl.log" 2>&1 ||
  { tail -n 40 "$trabajo/sdl.log" >&2; exit 1; }
cp "$s/debian/copyright" "$destino/licencias/SDL2-copyright.txt"

# libcurl, for the world hall of fame's client: static, HTTP and HTTPS
# only, TLS by Windows's own Schannel (its certificate store), no cookies,
# no compression, no IDN or other libraries; the threaded resolver, so a
# lookup never holds the game. Its CMake package lets the build find it.
c="$(carpeta curl)"
cmake -S "$c" -B "$trabajo/curl-obra" "${cmake_opc[@]}" -DBUILD_SHARED_LIBS=OFF -DBUILD_CURL_EXE=OFF \
  -DBUILD_TESTING=OFF -DENABLE_MANUAL=OFF -DPICKY_COMPILER=OFF -DHTTP_ONLY=ON -DCURL_ENABLE_SSL=ON \
  -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_ZLIB=OFF -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF \
  -DUSE_LIBIDN2=OFF -DCURL_USE_LIBPSL=OFF -DCURL_USE_LIBSSH2=OFF -DUSE_NGHTTP2=OFF -DENABLE_UNIX_SOCKETS=OFF \
  -DENABLE_THREADED_RESOLVER=ON -DCURL_DISABLE_COOKIES=ON -DCURL_DISABLE_ALTSVC=ON -DCURL_DISABLE_MIME=ON \
  -DCURL_DISABLE_NETRC=ON >"$trabajo/curl.log" 2>&1 &&
  cmake --build "$trabajo/curl-obra" -j"$nucleos" --target install >>"$trabajo/curl.log" 2>&1 ||
  { tail -n 40 "$trabajo/curl.log" >&2; exit 1; }
grep -q 'Enabled protocols: HTTP HTTPS$' "$trabajo/curl.log" || { grep Enabled "$trabajo/curl.log" >&2; exit 1; }
cp "$c/debian/copyright" "$destino/licencias/curl-copyright.txt"

# nlohmann's JSON reader, which the world hall of fame's client reads its
# answers with: headers only, and its CMake package.
j="$(carpeta nlohmann-json3)"
cmake -S "$j" -B "$trabajo/json-obra" "${cmake_opc[@]}" -DJSON_BuildTests=OFF -DJSON_Install=ON \
  >"$trabajo/json.log" 2>&1 && cmake --build "$trabajo/json-obra" --target install >>"$trabajo/json.log" 2>&1 ||
  { tail -n 40 "$trabajo/json.log" >&2; exit 1; }
cp "$j/debian/copyright" "$destino/licencias/nlohmann-json-copyright.txt"

# The compiler's runtime, linked statically too: libstdc++ and libgcc
# (GCC's runtime exception) and the mingw-w64 runtime with winpthreads.
for f in /usr/share/doc/gcc-mingw-w64-base/copyright /usr/share/doc/mingw-w64-common/copyright; do
  if [ -f "$f" ]; then cp "$f" "$destino/licencias/$(basename "$(dirname "$f")")-copyright.txt"; fi
done

rm -rf "$trabajo"
printf '%s\nlibraries built in %s s\n' "$huella" "$(($(date +%s) - inicio))" >"$hecho"
tail -n 1 "$hecho"
