// Reading source lines, stopping on a fault, writing the data files.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "datos_fuentes.h"

namespace datos {

[[noreturn]] void falla(const std::string& fichero, int linea, const std::string& que) {
  if (linea > 0) std::fprintf(stderr, "%s:%d: %s\n", fichero.c_str(), linea, que.c_str());
  else std::fprintf(stderr, "%s: %s\n", fichero.c_str(), que.c_str());
  // Exit does not unwind the stack, so callers' local objects are not destroyed, and no caller
  // needs a path for after a fault.
  std::exit(1);
}

std::vector<LINEA_FUENTE> lee_lineas(const std::string& fichero) {
  // Every source is a few kilobytes of text; anything else is the wrong
  // file and is refused before it is read.
  std::error_code error;
  if (!std::filesystem::is_regular_file(fichero, error)) falla(fichero, 0, "no se puede abrir");
  // On error the size comes back as the largest unsigned value, so a failed query is refused here
  // too; exactly 1000000 bytes still passes.
  if (std::filesystem::file_size(fichero, error) > 1000000 || error)
    falla(fichero, 0, "demasiado grande para ser una fuente");
  std::ifstream f(fichero, std::ios::binary);
  if (!f) falla(fichero, 0, "no se puede abrir");
  std::vector<LINEA_FUENTE> lineas;
  std::string texto;
  int numero = 0;
  // A last line without a newline is still delivered, and a final newline adds no empty line.
  while (std::getline(f, texto)) {
    ++numero;
    if (!texto.empty() && texto.back() == '\r') texto.pop_back();
    lineas.push_back({numero, texto});
  }
  // The loop ends alike at end of file and on a read error; only bad() tells them apart.
  if (f.bad()) falla(fichero, numero, "error de lectura");
  return lineas;
}

void pon16(BYTES& destino, int valor) {
  // Low byte first: 300 (0x012C) is stored as 2C 01, and bits above the sixteenth are dropped.
  destino.push_back(static_cast<unsigned char>(valor & 0xFF));
  destino.push_back(static_cast<unsigned char>((valor >> 8) & 0xFF));
}

void pon32(BYTES& destino, long valor) {
  unsigned long v = static_cast<unsigned long>(valor);
  for (int i = 0; i < 4; ++i) destino.push_back(static_cast<unsigned char>((v >> (8 * i)) & 0xFF));
}

void escribe_fichero(const std::string& fichero, const BYTES& bytes) {
  std::FILE* f = std::fopen(fichero.c_str(), "wb");
  if (f == nullptr) falla(fichero, 0, "no se puede escribir");
  bool bien = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Closing flushes buffered bytes, so a full disk may show up only here.
  if (std::fclose(f) != 0) bien = false;
  if (!bien) falla(fichero, 0, "no se pudo escribir entero");
}

}  // namespace datos
