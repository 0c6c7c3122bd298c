# Run after the page is linked (cmake -P): writes the service worker's list
# of the page's files and its version, the fingerprint of them all, so
# that every build that changes a file is a new version.
#   -DCARPETA=<build/web> -DPLANTILLA=<sw.js.in> -DFICHEROS=<a,b,...>
string(REPLACE "," ";" FICHEROS "${FICHEROS}")
set(huellas "")
set(lista "")
foreach(f ${FICHEROS})
  file(SHA256 ${CARPETA}/${f} h)
  string(APPEND huellas "${f} ${h}\n")
  if(lista)
    string(APPEND lista ", ")
  endif()
  string(APPEND lista "'${f}'")
endforeach()
string(SHA256 version "${huellas}")
string(SUBSTRING ${version} 0 16 ZUMBEL_VERSION_PAGINA)
set(ZUMBEL_FICHEROS_PAGINA "'./', ${lista}")
configure_file(${PLANTILLA} ${CARPETA}/sw.js @ONLY)
