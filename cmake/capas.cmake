# One library per source folder, each linking only the folders below it.
# A library's headers are reached as "<prefix>/<file>.h" through a folder
# of its own in the build tree that holds nothing but that prefix (a link
# to the source folder), so a source sees exactly the folders its library
# links: an include that looks up a layer does not build.

# Gives `objetivo` (and whoever links it) "<nombre>/..." for `ruta`.
function(zumbel_raiz objetivo nombre ruta)
  set(raiz ${CMAKE_BINARY_DIR}/raices/${objetivo})
  file(MAKE_DIRECTORY ${raiz})
  file(REMOVE ${raiz}/${nombre})
  file(CREATE_LINK ${ruta} ${raiz}/${nombre} SYMBOLIC)
  get_target_property(tipo ${objetivo} TYPE)
  if(tipo STREQUAL INTERFACE_LIBRARY)
    target_include_directories(${objetivo} INTERFACE ${raiz})
  else()
    target_include_directories(${objetivo} PUBLIC ${raiz})
  endif()
endfunction()

# A folder of the game: zumbel_capa(<folder> <sources...> ENLAZA <libraries below>)
# makes the static library zb_<folder>, its headers reached as "<folder>/x.h".
function(zumbel_capa carpeta)
  cmake_parse_arguments(C "" "" "FUENTES;ENLAZA" ${ARGN})
  add_library(zb_${carpeta} STATIC ${C_FUENTES})
  zumbel_raiz(zb_${carpeta} ${carpeta} ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(zb_${carpeta} PUBLIC ${C_ENLAZA})
endfunction()
