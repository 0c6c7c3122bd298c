// Files on disk, over the host's own calls (maquina/disco.h): reads kept
// within a file's length, saves under a lock and in a new file.
#include "ficheros.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "disco.h"
#include "repeticion_interna.h"

namespace pc {

struct ARCHIVO {
  interno::DISCO_LECTURA disco;
  long posicion = 0;
  // What was read ahead, from `desde`: the pictures are read byte by byte.
  unsigned char bufer[8192];
  long desde = 0;
  std::size_t en_bufer = 0;
};

ARCHIVO* abre_archivo(const char* nombre) {
  if (nombre == nullptr) return nullptr;
  auto* a = new ARCHIVO;
  if (!interno::disco_abre(nombre, a->disco)) {
    delete a;
    return nullptr;
  }
  return a;
}

void cierra_archivo(ARCHIVO* a) {
  if (a == nullptr) return;
  interno::disco_cierra(a->disco);
  delete a;
}

long largo_archivo(const ARCHIVO* a) { return a == nullptr ? 0 : static_cast<long>(a->disco.largo); }

bool situa_archivo(ARCHIVO* a, long pos) {
  if (a == nullptr || pos < 0 || pos > a->disco.largo) return false;
  a->posicion = pos;
  return true;
}

std::size_t lee_archivo(ARCHIVO* a, void* destino, std::size_t n) {
  if (a == nullptr) return 0;
  auto* d = static_cast<unsigned char*>(destino);
  std::size_t leidos = 0;
  while (leidos < n) {
    const long fin_bufer = a->desde + static_cast<long>(a->en_bufer);
    if (a->posicion >= a->desde && a->posicion < fin_bufer) {
      const std::size_t quedan = static_cast<std::size_t>(fin_bufer - a->posicion);
      const std::size_t toma = std::min(quedan, n - leidos);
      std::memcpy(d + leidos, a->bufer + (a->posicion - a->desde), toma);
      leidos += toma;
      a->posicion += static_cast<long>(toma);
      continue;
    }
    // A large read goes straight through; a small one fills the buffer.
    if (n - leidos >= sizeof a->bufer) {
      const std::size_t r = interno::disco_lee(a->disco, a->posicion, d + leidos, n - leidos);
      leidos += r;
      a->posicion += static_cast<long>(r);
      break;
    }
    a->desde = a->posicion;
    a->en_bufer = interno::disco_lee(a->disco, a->posicion, a->bufer, sizeof a->bufer);
    if (a->en_bufer == 0) break;
  }
  return leidos;
}

int lee_byte_archivo(ARCHIVO* a) {
  unsigned char c;
  return lee_archivo(a, &c, 1) == 1 ? c : -1;
}

namespace {

// Holds the lock of a file for as long as it lives.
struct CERROJO {
  const std::string& destino;
  std::intptr_t h;
  explicit CERROJO(const std::string& d) : destino(d), h(interno::disco_cerrojo(d)) {}
  ~CERROJO() { interno::disco_suelta(h, destino); }
  CERROJO(const CERROJO&) = delete;
  CERROJO& operator=(const CERROJO&) = delete;
};

}  // namespace

bool guarda_archivo(const char* nombre, const void* bytes, std::size_t n) {
  std::string destino;
  if (!interno::disco_destino(nombre, destino)) return false;
  CERROJO cerrojo(destino);
  if (cerrojo.h < 0) return false;
  interno::disco_limpia_restos(destino);
  return interno::disco_escribe(destino, bytes, n, false) == interno::ESCRITO::HECHO;
}

NUEVO guarda_archivo_nuevo(const char* nombre, const void* bytes, std::size_t n) {
  switch (interno::disco_escribe(nombre, bytes, n, true)) {
    case interno::ESCRITO::HECHO: return NUEVO::LIBRE;
    case interno::ESCRITO::OCUPADO: return NUEVO::OCUPADO;
    default: return NUEVO::FALLO;
  }
}

bool actualiza_archivo(const char* nombre, const char* clase, unsigned char* bloque, std::size_t n, COMPONE compone,
                       void* dato) {
  std::string destino;
  if (!interno::disco_destino(nombre, destino)) return false;
  CERROJO cerrojo(destino);
  if (cerrojo.h < 0) return false;
  interno::disco_limpia_restos(destino);
  // What another copy may have saved since this one last looked.
  bool hay = false;
  interno::DISCO_LECTURA d;
  if (interno::disco_abre(destino.c_str(), d)) {
    hay = interno::disco_lee(d, 0, bloque, n) == n;
    interno::disco_cierra(d);
  }
  if (!hay) std::memset(bloque, 0, n);
  // A playback goes on from the bytes its recording read here, so it runs
  // as the recorded game did; but the file it saves is made from what is
  // on disk now, or it would put back the table of the recorded run's
  // day and drop what the copies playing beside it have saved since.
  const bool reproduce = interno::repeticion_en_curso();
  const bool hay_en_disco = hay;
  std::vector<unsigned char> en_disco;
  if (reproduce) en_disco.assign(bloque, bloque + n);
  interno::repeticion_bloque_leido(clase, bloque, n, hay);
  if (!reproduce || (hay == hay_en_disco && std::equal(en_disco.begin(), en_disco.end(), bloque))) {
    compone(bloque, hay, dato);
    return interno::disco_escribe(destino, bloque, n, false) == interno::ESCRITO::HECHO;
  }
  compone(en_disco.data(), hay_en_disco, dato);
  compone(bloque, hay, dato);  // last: what the program goes on with
  return interno::disco_escribe(destino, en_disco.data(), n, false) == interno::ESCRITO::HECHO;
}

}  // namespace pc
