// Shared by the playback benchmarks: which recording and data files they
// play (ZUMBEL_GRABACION, ZUMBEL_DATOS, the short one with
// ZUMBEL_BANCO_RAPIDO), the switches it was made with, a run folder
// holding fresh copies of the ten data files, and the real clock.
#pragma once

#include <time.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

inline double ahora_s() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// The data files' folder and the recording to play, from the project folder.
inline std::filesystem::path carpeta_de_datos() {
  const char* datos = std::getenv("ZUMBEL_DATOS");
  return std::filesystem::absolute(datos ? datos : "data");
}

inline std::filesystem::path grabacion_del_banco() {
  const char* propia = std::getenv("ZUMBEL_GRABACION");
  if (propia) return std::filesystem::absolute(propia);
  return std::filesystem::absolute(std::getenv("ZUMBEL_BANCO_RAPIDO") ? "tests/grabacion/grabaciones/cierre.zrec"
                                                                      : "tests/grabacion/grabaciones/final.zrec");
}

// The switches the recording was made with, as main would take them.
inline std::vector<std::string> interruptores_de(const std::filesystem::path& grabacion) {
  std::ifstream f(grabacion);
  std::string linea;
  while (std::getline(f, linea))
    if (linea.rfind("interruptores ", 0) == 0) {
      std::vector<std::string> v;
      if (linea.find("/NOINTRO") != std::string::npos) v.push_back("/NOINTRO");
      if (linea.find("/NODELAY") != std::string::npos) v.push_back("/NODELAY");
      return v;
    }
  return {};
}

// `carpeta` made anew with the ten data files of `origen`.
inline void prepara_carpeta(const std::filesystem::path& carpeta, const std::filesystem::path& origen) {
  std::filesystem::remove_all(carpeta);
  std::filesystem::create_directories(carpeta);
  for (int n = 0; n < 10; ++n) {
    const std::string nombre = "zumbel" + std::to_string(n) + ".dat";
    std::filesystem::copy_file(origen / nombre, carpeta / nombre);
  }
}
