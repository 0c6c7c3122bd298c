// What the data tests share: reading files, temporary folders, running the
// data tool, and the ending's letters in code page 437.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "apoyo/fichero.h"

namespace prueba_datos {

namespace fs = std::filesystem;

inline std::string fuente(const std::string& relativo) { return std::string(ZUMBEL_FUENTE) + "/" + relativo; }

// A folder of its own under the system's temporary folder, removed at the end.
struct CARPETA_TEMPORAL {
  fs::path ruta;
  explicit CARPETA_TEMPORAL(const std::string& nombre) {
    ruta = fs::temp_directory_path() / ("zumbel_datos_" + nombre + "_" + std::to_string(::getpid()));
    fs::remove_all(ruta);
    fs::create_directories(ruta);
  }
  ~CARPETA_TEMPORAL() {
    std::error_code e;
    fs::remove_all(ruta, e);
  }
};

struct RESULTADO {
  int estado = -1;    // exit status, -1 when the tool did not end normally
  std::string error;  // what it wrote on the standard error
};

// Runs the built tool with the three arguments.
inline RESULTADO ejecuta_herramienta(const std::string& orden, const fs::path& fuentes, const fs::path& salida,
                                     const fs::path& carpeta_error) {
  const fs::path fichero_error = carpeta_error / "error.txt";
  // Appended piece by piece: a chain of + trips a false -Wrestrict in GCC 12.
  std::string linea;
  for (const std::string& parte : {std::string("\""), std::string(ZUMBEL_HERRAMIENTA), std::string("\" "), orden,
                                   std::string(" \""), fuentes.string(), std::string("\" \""), salida.string(),
                                   std::string("\" 2> \""), fichero_error.string(), std::string("\" > /dev/null")})
    linea.append(parte);
  const int s = std::system(linea.c_str());
  RESULTADO r;
  if (s != -1 && WIFEXITED(s)) r.estado = WEXITSTATUS(s);
  r.error = lee_fichero(fichero_error);
  return r;
}

// The text of data/final.txt as the PC's text screen has it: every line in
// code page 437, the blank lines at the end left out. Unknown characters
// become byte 01h, which no correct ending file decodes to.
inline std::vector<std::string> final_en_cp437(const std::string& utf8) {
  struct LETRA {
    const char* utf8;
    unsigned char cp437;
  };
  static const LETRA letras[] = {
      {"á", 0xA0}, {"é", 0x82}, {"í", 0xA1}, {"ó", 0xA2}, {"ú", 0xA3}, {"ñ", 0xA4},
      {"Ñ", 0xA5}, {"¡", 0xAD}, {"¿", 0xA8}, {"ü", 0x81}, {"Ü", 0x9A}, {"É", 0x90},
      {"ç", 0x87}, {"Ç", 0x80}, {"«", 0xAE}, {"»", 0xAF}, {"º", 0xA7}, {"ª", 0xA6},
  };
  std::vector<std::string> lineas;
  std::string actual;
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char b = static_cast<unsigned char>(utf8[i]);
    if (b == '\n') {
      if (!actual.empty() && actual.back() == '\r') actual.pop_back();
      lineas.push_back(actual);
      actual.clear();
      ++i;
    } else if (b < 0x80) {
      actual.push_back(static_cast<char>(b));
      ++i;
    } else {
      bool hallada = false;
      for (const LETRA& l : letras) {
        const std::string u = l.utf8;
        if (utf8.compare(i, u.size(), u) == 0) {
          actual.push_back(static_cast<char>(l.cp437));
          i += u.size();
          hallada = true;
          break;
        }
      }
      if (!hallada) {
        actual.push_back('\x01');
        ++i;
        while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) ++i;
      }
    }
  }
  if (!actual.empty()) lineas.push_back(actual);
  while (!lineas.empty() && lineas.back().empty()) lineas.pop_back();
  return lineas;
}

}  // namespace prueba_datos
