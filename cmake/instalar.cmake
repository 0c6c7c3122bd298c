# What `cmake --install` lays out, and the Debian package CPack makes of it.
#
# The layout is Debian's for games, under any prefix (/usr in the package,
# /usr/local by hand): the launcher in games/, which Debian's PATH holds
# for every player, the data in share/games/zumbel/, the program itself
# in lib/games/zumbel/. The menu entry names the launcher by its absolute
# path, so the game starts from the menu under a prefix not on the PATH.
#
#   games/zumbel                          launcher: the player's folder, then the game in it
#   lib/games/zumbel/zumbel               the game
#   share/games/zumbel/zumbel0.dat ... 9  the data files
#   share/applications/ID.desktop         menu entry
#   share/metainfo/ID.metainfo.xml        AppStream description
#   share/icons/hicolor/NxN/apps/ID.png   icons, 16 to 256 pixels
#   share/man/man6/zumbel.6.gz
#   share/doc/zumbel/                     README, its pictures, the example settings,
#                                         copyright, changelog
include(GNUInstallDirs)

set(ZUMBEL_ID io.github.zumbel.ZumBel)
set(ZUMBEL_WEB "https://zumbel.github.io/zumbel" CACHE STRING
    "The game's home page; the AppStream screenshots are looked for under its docs/")
set(ZUMBEL_MANTENEDOR "ZUM-BEL developers <zumbel@example.org>" CACHE STRING "The package's maintainer")

# The version the game shows on its exit screen.
file(STRINGS ${CMAKE_SOURCE_DIR}/src/comun/globales.cpp linea_version REGEX "version = [0-9.]+f")
string(REGEX MATCH "[0-9]+\\.[0-9]+" ZUMBEL_VERSION "${linea_version}")
if(NOT ZUMBEL_VERSION)
  message(FATAL_ERROR "no version found in src/comun/globales.cpp")
endif()

set(empaque ${CMAKE_SOURCE_DIR}/packaging)
set(hecho ${CMAKE_BINARY_DIR}/paquete)
set(doc ${CMAKE_INSTALL_DOCDIR})
set(lanzadores games)
set(datos share/games/zumbel)
set(programas lib/games/zumbel)
# The sizes the data tool draws (LADOS_ICONO in tools/datos/datos_fuentes.h).
set(lados_icono 16 32 48 64 128 256)

# ---- made at build time -------------------------------------------------------
set(iconos)
foreach(lado ${lados_icono})
  list(APPEND iconos ${hecho}/iconos/icono-${lado}.png)
endforeach()
add_custom_command(OUTPUT ${iconos}
  COMMAND zumbel_datos iconos ${hecho}/iconos
  DEPENDS zumbel_datos
  COMMENT "Drawing the desktop's icons")
add_custom_command(OUTPUT ${hecho}/zumbel.6.gz ${hecho}/changelog.gz
  COMMAND gzip -9n -c ${empaque}/zumbel.6 > ${hecho}/zumbel.6.gz
  COMMAND gzip -9n -c ${empaque}/changelog > ${hecho}/changelog.gz
  DEPENDS ${empaque}/zumbel.6 ${empaque}/changelog)
add_custom_target(instalables ALL DEPENDS ${iconos} ${hecho}/zumbel.6.gz ${hecho}/changelog.gz)
configure_file(${empaque}/${ZUMBEL_ID}.metainfo.xml.in ${hecho}/${ZUMBEL_ID}.metainfo.xml @ONLY)

# ---- installed ----------------------------------------------------------------
install(TARGETS zumbel RUNTIME DESTINATION ${programas})
foreach(n 0 1 2 3 4 5 6 7 8 9)
  install(FILES ${CMAKE_SOURCE_DIR}/data/zumbel${n}.dat DESTINATION ${datos})
endforeach()

# The launcher names the program and the data by absolute path, and the
# menu entry the launcher: both are written when installing, for the prefix
# installed to (cmake --install --prefix, or the package's /usr), and once
# now so the rules below find them.
configure_file(${CMAKE_SOURCE_DIR}/cmake/lanzador.cmake.in ${hecho}/lanzador.cmake @ONLY)
include(${hecho}/lanzador.cmake)
install(SCRIPT ${hecho}/lanzador.cmake)
install(PROGRAMS ${hecho}/zumbel DESTINATION ${lanzadores})
install(FILES ${hecho}/${ZUMBEL_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${hecho}/${ZUMBEL_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(lado ${lados_icono})
  install(FILES ${hecho}/iconos/icono-${lado}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${lado}x${lado}/apps RENAME ${ZUMBEL_ID}.png)
endforeach()
install(FILES ${hecho}/zumbel.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The README with the pictures it shows, beside it as in the sources.
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${empaque}/copyright ${hecho}/changelog.gz DESTINATION ${doc})
# The settings file with every default, for a player to copy to ~/.config/zumbel/zumbel.ini.
install(FILES ${CMAKE_SOURCE_DIR}/docs/zumbel.ini.ejemplo DESTINATION ${doc})
file(STRINGS ${CMAKE_SOURCE_DIR}/README.md lineas_readme REGEX "\\(docs/[a-z0-9_]+\\.png\\)")
set(dibujos_readme)
foreach(l ${lineas_readme})
  string(REGEX MATCHALL "docs/[a-z0-9_]+\\.png" en_linea "${l}")
  list(APPEND dibujos_readme ${en_linea})
endforeach()
list(REMOVE_DUPLICATES dibujos_readme)
list(TRANSFORM dibujos_readme PREPEND ${CMAKE_SOURCE_DIR}/)
install(FILES ${dibujos_readme} DESTINATION ${doc}/docs)

# ---- the Debian package --------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zumbel)
set(CPACK_PACKAGE_VERSION ${ZUMBEL_VERSION})
set(CPACK_PACKAGE_CONTACT "${ZUMBEL_MANTENEDOR}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "maze chase: steer a yellow disc, eat the dots, flee the ghosts")
# CPack indents the lines itself and turns the empty one into " .".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "ZUM-BEL is a maze-chase arcade game of the 1990s, rebuilt for today's
desktops: a yellow disc in a 32 x 19 maze, four ghosts, power dots that
turn the chase around, twenty levels with codes, a hall of fame, pictures
with fades and an ending, on the 640 x 480 16-colour screen with the PC
speaker's tones and the pace of a 486.

Each player's hall of fame and screenshots are kept in their own folder,
$XDG_DATA_HOME/zumbel (~/.local/share/zumbel).")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the program links are found by dpkg-shlibdeps: SDL2, libpng,
# inih and the C and C++ runtimes, as their runtime packages.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# Installed under DESTDIR with the real prefix, so the launcher is written
# for /usr and not for the staging folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
