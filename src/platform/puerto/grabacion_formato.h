// A recording as the recorder and the playback hold it, and its reader
// (repeticion_lectura.cpp). Used by the recorder, the playback, the cut
// and the reader's fuzz target through repeticion.h beside it.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace pc::interno {

constexpr int FORMATO_ACTUAL = 2;
constexpr char MARCA_GRABACION[] = "ZUMBEL-GRABACION";

// One thing the recorded run took, stamped by the poll that first saw it.
struct ENTRADA {
  enum TIPO : char {
    TECLA = 't',     // a: ASCII, b: scan code
    RATON = 'r',     // a: x, b: y, c: buttons
    CIERRE = 'c',    // a: operations since the poll began
    ESPERA = 'e',    // a: how long getch waited, in ms
    BLOQUE = 'b',    // clase, b: was there a file, datos
    PARTIDA = 'p',   // a: the game's number, from 1
    PROGRESO = 's',  // the run got this far
  } tipo = TECLA;
  std::int64_t sondeo = 0;
  std::int64_t a = 0;
  int b = 0, c = 0;
  std::string clase, datos;
};

struct GRABACION {
  int formato = 0;
  std::string programa, interruptores;
  std::vector<std::pair<std::string, std::string>> datos;  // name, fingerprint
  bool hay_salon = false, salon_presente = false;
  std::string salon;  // the hall of fame the run started from
  std::vector<std::tuple<std::string, std::string, std::string>> ajustes;
  bool hay_semilla = false, hay_retraso = false;
  unsigned semilla = 0;
  int retraso = 0;
  std::vector<ENTRADA> entradas;
  std::int64_t sondeos = 0;        // the polls of the run (a partial one: as far as it got)
  bool completa = false;           // closed by its checksum line
  int corte = 0;                   // a cut: it ends after this game's end mark
  std::size_t bytes_cerrados = 0;  // where the closing line starts
};

// FNV-1a, 64 bits: a fingerprint for data files and the checksum.
struct HUELLA {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  void suma(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 0x100000001b3ULL;
  }
  std::string texto() const;
};

// The file's bytes, or a message (it is not a regular file, it cannot be
// read, it is far too large).
std::string lee_fichero_grabacion(const char* nombre, std::string& bytes);
// The bytes as a recording: "" when it is one this program can play
// back, else what is wrong with it.
std::string lee_grabacion(const std::string& bytes, GRABACION& g);

std::string en_hexadecimal(const std::string& bytes);

}  // namespace pc::interno
