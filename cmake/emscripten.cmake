# Toolchain for the browser build (preset "web"): emscripten's own, found
# wherever em-config says it is installed (/usr/share/emscripten on Debian).
find_program(EM_CONFIG em-config REQUIRED)
execute_process(COMMAND ${EM_CONFIG} EMSCRIPTEN_ROOT OUTPUT_VARIABLE RAIZ_EMSCRIPTEN OUTPUT_STRIP_TRAILING_WHITESPACE)
include(${RAIZ_EMSCRIPTEN}/cmake/Modules/Platform/Emscripten.cmake)
