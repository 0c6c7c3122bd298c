# The layers every build of the game is made of, kept here once: the
# desktop's build (the root CMakeLists.txt) and the browser's
# (cmake/web.cmake) both call
#   zumbel_capas_juego(<folder of the backend that shows the machine>)
# First the platform: the machine's internals (private), the PC's services
# game code calls, the port's own features over them, the in-memory machine
# every program links, and the backend given. Then the game's folders, bottom to top, each linking only
# those below it; the shell on top. CAPAS_JUEGO names their libraries.
set(CARPETAS_JUEGO comun ghosts maze ui show game shell)
list(TRANSFORM CARPETAS_JUEGO PREPEND zb_ OUTPUT_VARIABLE CAPAS_JUEGO)

macro(zumbel_capas_juego backend)
  add_subdirectory(src/platform/maquina)
  add_subdirectory(src/platform/servicios)
  add_subdirectory(src/platform/puerto)
  add_subdirectory(src/platform/memoria)
  add_subdirectory(${backend})
  foreach(carpeta ${CARPETAS_JUEGO})
    add_subdirectory(src/${carpeta})
  endforeach()
endmacro()
