# The Windows build: zumbel.exe cross-built by mingw-w64 and the zip a
# player unzips, build/windows/zumbel-<version>-windows-x64.zip. Its
# libraries are built once into the build tree from Debian's source
# packages (tools/bibliotecas_windows.sh); no tests or benchmarks here:
# the test command runs this program under Wine (tests/windows/).

set(TERCEROS ${CMAKE_BINARY_DIR}/terceros)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/bibliotecas_windows.sh)
execute_process(COMMAND bash ${CMAKE_SOURCE_DIR}/tools/bibliotecas_windows.sh ${TERCEROS} RESULT_VARIABLE hecho_terceros)
if(NOT hecho_terceros EQUAL 0)
  message(FATAL_ERROR "the Windows libraries could not be built (tools/bibliotecas_windows.sh)")
endif()

# Everything static: the program is one file beside its data.
add_link_options(-static -static-libgcc -static-libstdc++)
add_library(SDL2::SDL2 INTERFACE IMPORTED)
target_include_directories(SDL2::SDL2 INTERFACE ${TERCEROS}/include/SDL2)
target_compile_definitions(SDL2::SDL2 INTERFACE SDL_MAIN_HANDLED)
target_link_libraries(SDL2::SDL2 INTERFACE ${TERCEROS}/lib/libSDL2.a
  user32 gdi32 winmm imm32 ole32 oleaut32 version uuid advapi32 setupapi shell32 dinput8)
add_library(PNG::PNG INTERFACE IMPORTED)
target_include_directories(PNG::PNG INTERFACE ${TERCEROS}/include)
target_link_libraries(PNG::PNG INTERFACE ${TERCEROS}/lib/libpng16.a ${TERCEROS}/lib/libz.a)
# libcurl and the JSON reader for the world hall of fame's client, found
# as their CMake packages (CURL::libcurl, static, with the Windows
# libraries it needs; nlohmann_json::nlohmann_json) before the host's.
list(APPEND CMAKE_FIND_ROOT_PATH ${TERCEROS})
find_package(CURL CONFIG REQUIRED PATHS ${TERCEROS} NO_DEFAULT_PATH)
find_package(nlohmann_json CONFIG REQUIRED PATHS ${TERCEROS} NO_DEFAULT_PATH)
# The settings' INI reader: Debian's header, our reader (src/platform/puerto/lector_ini.cpp).
find_file(WIN_INI_H ini.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH REQUIRED)
configure_file(${WIN_INI_H} ${CMAKE_BINARY_DIR}/inih/ini.h COPYONLY)
add_library(PkgConfig::INIH INTERFACE IMPORTED)
target_include_directories(PkgConfig::INIH INTERFACE ${CMAKE_BINARY_DIR}/inih)

zumbel_capas_juego(src/platform/ventana)

file(STRINGS ${CMAKE_SOURCE_DIR}/src/comun/globales.cpp linea_version REGEX "version = [0-9.]+f")
string(REGEX MATCH "[0-9]+\\.[0-9]+" ZUMBEL_VERSION "${linea_version}")
string(REPLACE "." "," ZUMBEL_VERSION_COMAS "${ZUMBEL_VERSION},0,0")
set(empaque ${CMAKE_SOURCE_DIR}/packaging/windows)
configure_file(${empaque}/zumbel.rc.in ${CMAKE_BINARY_DIR}/zumbel.rc @ONLY)

# A GUI program: no console window opens when it is double-clicked.
add_executable(zumbel WIN32 src/shell/main.cpp ${CMAKE_BINARY_DIR}/zumbel.rc)
target_link_libraries(zumbel PRIVATE zb_shell plataforma_memoria plataforma_ventana)
target_link_options(zumbel PRIVATE -mwindows -s)
set_property(SOURCE ${CMAKE_BINARY_DIR}/zumbel.rc APPEND PROPERTY OBJECT_DEPENDS ${empaque}/zumbel.ico ${empaque}/zumbel.manifest)

# Not in the zip: the test command's look at libcurl under Wine.
add_subdirectory(tools/windows)

# ---- the zip ----------------------------------------------------------------
# Whether a target links another, through every library it links.
function(zumbel_enlaza objetivo buscado resultado)
  set(vistos ${objetivo})
  set(pendientes ${objetivo})
  while(pendientes)
    list(POP_FRONT pendientes t)
    if(t STREQUAL buscado)
      set(${resultado} 1 PARENT_SCOPE)
      return()
    endif()
    set(enlaces)
    get_target_property(imp ${t} IMPORTED)
    get_target_property(tipo ${t} TYPE)
    if(NOT imp AND NOT tipo STREQUAL "INTERFACE_LIBRARY")
      get_target_property(e ${t} LINK_LIBRARIES)
      if(e)
        list(APPEND enlaces ${e})
      endif()
    endif()
    get_target_property(e ${t} INTERFACE_LINK_LIBRARIES)
    if(e)
      list(APPEND enlaces ${e})
    endif()
    foreach(l ${enlaces})
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" l "${l}")
      if(TARGET ${l} AND NOT l IN_LIST vistos)
        list(APPEND vistos ${l})
        list(APPEND pendientes ${l})
      endif()
    endforeach()
  endwhile()
  set(${resultado} 0 PARENT_SCOPE)
endfunction()
# libcurl is built with the other libraries but is in the zip (its licence,
# its source package) only when the program links it.
zumbel_enlaza(zumbel CURL::libcurl con_curl)

set(carpeta_zip ${CMAKE_BINARY_DIR}/zip/zumbel-${ZUMBEL_VERSION})
set(zip ${CMAKE_BINARY_DIR}/zumbel-${ZUMBEL_VERSION}-windows-x64.zip)
set(datos_zip)
foreach(n RANGE 9)
  list(APPEND datos_zip ${CMAKE_SOURCE_DIR}/data/zumbel${n}.dat)
endforeach()
add_custom_command(OUTPUT ${zip}
  COMMAND bash ${CMAKE_SOURCE_DIR}/tools/zip_windows.sh ${CMAKE_SOURCE_DIR} $<TARGET_FILE:zumbel> ${TERCEROS}/licencias
          ${carpeta_zip} ${zip} ${con_curl}
  DEPENDS zumbel ${datos_zip} ${CMAKE_SOURCE_DIR}/tools/zip_windows.sh ${empaque}/LEEME.txt ${empaque}/README.txt
          ${CMAKE_SOURCE_DIR}/docs/zumbel.ini.ejemplo
  COMMENT "Packing ${zip}")
add_custom_target(zip_windows ALL DEPENDS ${zip})
