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
# The world hall of fame's sender, which acts only when zumbel_salon serves the page.
configure_file(${CMAKE_SOURCE_DIR}/src/platform/web/salon.js ${CMAKE_BINARY_DIR}/salon.js COPYONLY)

set(WEB_PAGINA ${CMAKE_SOURCE_DIR}/src/platform/web/index.html)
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
