# The browser build: the whole game as a page in build/web/ (index.html,
# index.js, index.wasm, index.data). The platform's window is the web
# backend (src/platform/web/); no SDL, no libpng, no tests or benchmarks.

# The settings' INI reader: its header alone (from libinih-dev), copied so
# that the system's other headers stay out of the browser's build.
find_file(WEB_INI_H ini.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
configure_file(${WEB_INI_H} ${CMAKE_BINARY_DIR}/inih/ini.h COPYONLY)
set(WEB_INIH ${CMAKE_BINARY_DIR}/inih)

# The same layers as the desktop's, the web backend in the window's place.
zumbel_capas_juego(src/platform/web)

add_executable(zumbel src/shell/main.cpp)
target_link_libraries(zumbel PRIVATE zb_shell plataforma_memoria plataforma_web)
set_target_properties(zumbel PROPERTIES OUTPUT_NAME index SUFFIX .html)

# The settings' table as JSON beside the page, for its settings panel
# (written from the table by `zumbel_datos ajustes .`).
configure_file(${CMAKE_SOURCE_DIR}/src/platform/web/ajustes.json ${CMAKE_BINARY_DIR}/ajustes.json COPYONLY)
# The world hall of fame's sender (it acts only when zumbel_salon serves
# the page), when the tree has it: beside the page, and loaded by it (the
# page then names it; a page without it asks for nothing that is not there).
file(GLOB WEB_SALON CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/web/salon.js)
if(WEB_SALON)
  configure_file(${WEB_SALON} ${CMAKE_BINARY_DIR}/salon.js COPYONLY)
  set(ZUMBEL_SALON_GUION "<script src=\"salon.js\" defer></script>")
else()
  file(REMOVE ${CMAKE_BINARY_DIR}/salon.js)
  set(ZUMBEL_SALON_GUION "")
endif()
configure_file(${CMAKE_SOURCE_DIR}/src/platform/web/index.html ${CMAKE_BINARY_DIR}/pagina/index.html @ONLY)
set(WEB_PAGINA ${CMAKE_BINARY_DIR}/pagina/index.html)
set(WEB_GUION ${CMAKE_SOURCE_DIR}/src/platform/web/pagina.js)
set(WEB_DATOS)
foreach(n RANGE 9)
  list(APPEND WEB_DATOS ${CMAKE_SOURCE_DIR}/data/zumbel${n}.dat)
endforeach()
set(WEB_ENLACE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=1048576 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web -sMINIFY_HTML=0 -lidbfs.js
  "SHELL:--shell-file ${WEB_PAGINA}" "SHELL:--pre-js ${WEB_GUION}")
# One option per file (SHELL: keeps CMake from merging the repeated flag).
foreach(n RANGE 9)
  list(APPEND WEB_ENLACE "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data/zumbel${n}.dat@/datos/zumbel${n}.dat")
endforeach()
target_link_options(zumbel PRIVATE ${WEB_ENLACE})
set_property(TARGET zumbel APPEND PROPERTY LINK_DEPENDS ${WEB_PAGINA} ${WEB_GUION} ${WEB_DATOS})

# Installable and offline: the manifest with the game's icons (drawn by the
# desktop build's data tool, ZUMBEL_DATOS, which tools/probar.sh builds
# first), and the service worker that keeps the page's files.
set(ZUMBEL_DATOS ${CMAKE_SOURCE_DIR}/build/dev/zumbel_datos CACHE FILEPATH
    "The desktop's data tool, which draws the page's icons")
set(WEB_LADOS 48 64 128 256)
set(WEB_ICONOS)
set(ZUMBEL_ICONOS_MANIFIESTO "")
foreach(lado ${WEB_LADOS})
  list(APPEND WEB_ICONOS iconos/icono-${lado}.png)
  if(ZUMBEL_ICONOS_MANIFIESTO)
    string(APPEND ZUMBEL_ICONOS_MANIFIESTO ", ")
  endif()
  string(APPEND ZUMBEL_ICONOS_MANIFIESTO
         "{\"src\": \"iconos/icono-${lado}.png\", \"sizes\": \"${lado}x${lado}\", \"type\": \"image/png\"}")
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/src/platform/web/manifest.webmanifest.in ${CMAKE_BINARY_DIR}/manifest.webmanifest @ONLY)
list(TRANSFORM WEB_ICONOS PREPEND ${CMAKE_BINARY_DIR}/ OUTPUT_VARIABLE WEB_ICONOS_RUTAS)
add_custom_command(OUTPUT ${WEB_ICONOS_RUTAS}
  COMMAND ${ZUMBEL_DATOS} iconos ${CMAKE_BINARY_DIR}/iconos
  DEPENDS ${ZUMBEL_DATOS}
  COMMENT "Drawing the page's icons with the desktop's data tool" VERBATIM)
set(WEB_OFFLINE index.html index.js index.wasm index.data ajustes.json manifest.webmanifest ${WEB_ICONOS})
if(WEB_SALON)
  list(APPEND WEB_OFFLINE salon.js)
endif()
string(REPLACE ";" "," WEB_OFFLINE_COMAS "${WEB_OFFLINE}")
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/sw.js
  COMMAND ${CMAKE_COMMAND} -DCARPETA=${CMAKE_BINARY_DIR} -DPLANTILLA=${CMAKE_SOURCE_DIR}/src/platform/web/sw.js.in
          -DFICHEROS=${WEB_OFFLINE_COMAS} -P ${CMAKE_SOURCE_DIR}/cmake/pagina_offline.cmake
  DEPENDS zumbel ${WEB_ICONOS_RUTAS} ${CMAKE_SOURCE_DIR}/src/platform/web/sw.js.in
          ${CMAKE_SOURCE_DIR}/cmake/pagina_offline.cmake ${CMAKE_BINARY_DIR}/manifest.webmanifest
          ${CMAKE_BINARY_DIR}/ajustes.json
  COMMENT "Listing the page's files for its service worker" VERBATIM)
add_custom_target(pagina_offline ALL DEPENDS ${CMAKE_BINARY_DIR}/sw.js)
