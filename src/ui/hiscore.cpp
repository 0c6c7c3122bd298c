#include "ui/hiscore.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "comun/modos.h"
#include "platform/ajustes.h"
#include "platform/consola.h"
#include "platform/ficheros.h"
#include "platform/graficos.h"
#include "platform/reloj.h"
#include "platform/teclado.h"
#include "ui/marco.h"

namespace zumbel {

VECT_HISCORE vector_hiscores = {};

namespace {

constexpr char FICHERO[] = "zumbel3.dat";
constexpr int BYTES_ENTRADA = 10;
constexpr int BYTES_TABLA = 10 * BYTES_ENTRADA;

// The table's file, in the folder the player's settings name for it (the
// one the game runs in by default).
std::string fichero_tabla() {
  const std::string& carpeta = pc::ajustes().carpeta_salon;
  return carpeta == "." ? std::string(FICHERO) : carpeta + "/" + FICHERO;
}

// The names this program entered since it last read or saved the table:
// another copy of the game may have saved its own meanwhile, so each save
// ranks these into the table it finds on disk. Ten at most can still
// enter, so the one that would rank last makes room.
HISCORE pendientes[10];
int cuantos_pendientes = 0;

// The name being typed, and its entry among those: a close while it is
// typed saves the letters typed so far.
int pendiente_tecleado = -1;
const char* nombre_tecleado = nullptr;

int anota_pendiente(const HISCORE& h) {
  if (cuantos_pendientes == 10) {
    int peor = 0;
    for (int i = 1; i < 10; ++i)
      if (pendientes[i].puntos < pendientes[peor].puntos) peor = i;
    for (int i = peor; i < 9; ++i) pendientes[i] = pendientes[i + 1];
    --cuantos_pendientes;
  }
  pendientes[cuantos_pendientes] = h;
  return cuantos_pendientes++;
}

// On disk an entry is the six name bytes, then the points little-endian.
void a_bytes(const VECT_HISCORE& v, unsigned char* b) {
  for (int i = 0; i < 10; ++i) {
    unsigned char* e = b + BYTES_ENTRADA * i;
    std::memcpy(e, v[i].nombre, sizeof(CADHIS));
    auto p = static_cast<std::uint32_t>(v[i].puntos);
    for (int k = 0; k < 4; ++k) e[6 + k] = static_cast<unsigned char>(p >> (8 * k));
  }
}

void de_bytes(const unsigned char* b, VECT_HISCORE& v) {
  for (int i = 0; i < 10; ++i) {
    const unsigned char* e = b + BYTES_ENTRADA * i;
    std::memcpy(v[i].nombre, e, sizeof(CADHIS));
    std::uint32_t p = 0;
    for (int k = 0; k < 4; ++k) p |= static_cast<std::uint32_t>(e[6 + k]) << (8 * k);
    v[i].puntos = static_cast<std::int32_t>(p);
  }
}

// Where a score enters the table: above every equal one; 10 when it does
// not enter.
int puesto_de(const VECT_HISCORE& v, std::int32_t puntos) {
  int i = 0;
  while (i < 10 && v[i].puntos > puntos) ++i;
  return i;
}

void inserta(VECT_HISCORE& v, int i, const HISCORE& h) {
  for (int j = 9; j > i; --j) v[j] = v[j - 1];
  v[i] = h;
}

[[noreturn]] void falla_carga() { pc::sal_con_error("\nError en apertura de ZUMBEL3.DAT"); }

[[noreturn]] void falla_salvado() {
  pc::printf("\nError salvando fichero ZUMBEL3.DAT");
  std::exit(1);
}

struct MEZCLA {
  const VECT_HISCORE* propia;  // the table as this program holds it
  VECT_HISCORE resultado;      // the table saved
};

// The table found on disk with this program's names ranked into it, in
// the order they were entered, as each was ranked when it was entered.
// With no table on disk, this program's own.
void mezcla(unsigned char* bloque, bool hay, void* dato) {
  MEZCLA& m = *static_cast<MEZCLA*>(dato);
  if (pendiente_tecleado >= 0) std::memcpy(pendientes[pendiente_tecleado].nombre, nombre_tecleado, sizeof(CADHIS));
  if (!hay) {
    std::memcpy(m.resultado, *m.propia, sizeof(VECT_HISCORE));
  } else {
    de_bytes(bloque, m.resultado);
    for (int k = 0; k < cuantos_pendientes; ++k) {
      const int i = puesto_de(m.resultado, pendientes[k].puntos);
      if (i < 10) inserta(m.resultado, i, pendientes[k]);
    }
  }
  a_bytes(m.resultado, bloque);
}

// Saves the table merged with what is on disk: false when it failed, the
// old file whole, the names kept for the next save.
bool guarda_hiscore(const VECT_HISCORE& vector, VECT_HISCORE& guardada) {
  unsigned char b[BYTES_TABLA];
  MEZCLA m{&vector, {}};
  if (!pc::actualiza_archivo(fichero_tabla().c_str(), "salon", b, sizeof b, mezcla, &m)) return false;
  cuantos_pendientes = 0;
  std::memcpy(guardada, m.resultado, sizeof(VECT_HISCORE));
  return true;
}

}  // namespace

void carga_hiscore(VECT_HISCORE& vector) {
  pc::ARCHIVO* f = pc::abre_archivo(fichero_tabla().c_str());
  if (!f) falla_carga();
  unsigned char b[BYTES_TABLA];
  bool completo = pc::lee_archivo(f, b, BYTES_TABLA) == BYTES_TABLA;
  pc::cierra_archivo(f);
  // A short table is as good as none: half a table would mix old entries
  // with whatever memory held.
  if (!completo) falla_carga();
  de_bytes(b, vector);
  cuantos_pendientes = 0;
}

void salva_hiscore(const VECT_HISCORE& vector) {
  VECT_HISCORE guardada;
  if (!guarda_hiscore(vector, guardada)) falla_salvado();
}

LOGICO actualiza_hiscore(VECT_HISCORE& vector, long puntos) {
  const auto nuevos = static_cast<std::int32_t>(puntos);
  const int i = puesto_de(vector, nuevos);
  if (i == 10) return FALSO;
  for (int j = 9; j > i; --j) vector[j] = vector[j - 1];
  vector[i].puntos = nuevos;
  std::memset(vector[i].nombre, 0, sizeof(CADHIS));
  pendiente_tecleado = anota_pendiente(vector[i]);
  nombre_tecleado = vector[i].nombre;
  lee_nombre(vector[i].nombre);
  std::memcpy(pendientes[pendiente_tecleado].nombre, vector[i].nombre, sizeof(CADHIS));
  pendiente_tecleado = -1;
  // Kept on disk at once, so a record outlives a crash or a power cut;
  // a failure here is told by the save at the exit screen. The table shown
  // next is the one saved, with the names other copies entered meanwhile.
  guarda_hiscore(vector, vector);
  return CIERTO;
}

void lee_nombre(char* cadena) {
  const char mensaje[] = "INTRODUZCA SU NOMBRE: ";
  limpia_pantalla();
  pantalla_3D();
  pc::setcolor(4);
  pc::outtextxy((pc::getmaxx() + 1) / 5 - static_cast<int>(std::strlen(mensaje)) / 2, (pc::getmaxy() + 1) / 2, mensaje);
  agujero(400, 235);
  pc::setcolor(4);
  // The name starts empty, so one cut short (the window closed while it
  // was typed) keeps just the letters typed, never the old entry's.
  std::memset(cadena, 0, sizeof(CADHIS));
  // The first five codes are the name, whatever they are: an extended key
  // gives its 0 and then its scan code.
  for (int k = 0; k < 5; ++k) {
    char letra[2] = {static_cast<char>(pc::getch()), '\0'};
    cadena[k] = letra[0];
    pc::outtextxy(404 + 8 * k, 239, letra);
  }
  cadena[5] = '\0';
  pc::delay(350);
  limpia_pantalla();
}

void visualiza_hiscore(const VECT_HISCORE& v) {
  pantalla_3D();
  agujero_negro(200, 160, 440, 330);
  pc::setcolor(10);
  for (int i = 0; i < 10; ++i) {
    // A name read from disk may lack its terminator: at most its six bytes.
    char nombre[sizeof(CADHIS) + 1];
    std::memcpy(nombre, v[i].nombre, sizeof(CADHIS));
    nombre[sizeof(CADHIS)] = '\0';
    pc::outtextxy(210, 170 + 16 * i, nombre);
  }
  for (int i = 0; i < 10; ++i) {
    char puntos[16];
    std::snprintf(puntos, sizeof puntos, "%012" PRId32, v[i].puntos);
    pc::outtextxy(334, 170 + 16 * i, puntos);
  }
  pc::sleep(6);
  limpia_pantalla();
}

}  // namespace zumbel
