// How fast a recorded game plays back on the in-memory machine: the
// committed game from level 00 to the ending, played back in a child
// process as the program does it, against the virtual time it spans (the
// real time a player spent). Run from the project folder:
//   build/dev/banco_repeticion
// (ZUMBEL_DATOS names another folder holding the data files,
// ZUMBEL_GRABACION another recording; with ZUMBEL_BANCO_RAPIDO the short
// recording of a closed window stands in.)
// Goal: many times faster than real time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "grabacion_banco.h"
#include "platform/sin_pantalla.h"
#include "shell/entrada.h"
#include "shell/secuencia.h"

namespace {

namespace fs = std::filesystem;

void anota_reloj() { std::ofstream("reloj.txt") << pc::prueba::reloj_us() << '\n'; }

void Reproduccion(benchmark::State& estado) {
  const fs::path origen = carpeta_de_datos();
  const fs::path grabacion = grabacion_del_banco();
  if (!fs::exists(grabacion) || !fs::exists(origen / "zumbel0.dat")) {
    estado.SkipWithError("no recording or data files: run from the project folder");
    return;
  }
  const fs::path carpeta = fs::temp_directory_path() / ("zumbel-repeticion-" + std::to_string(getpid()));
  const std::vector<std::string> interruptores = interruptores_de(grabacion);
  for (auto _ : estado) {
    prepara_carpeta(carpeta, origen);
    const double t0 = ahora_s();
    std::fflush(nullptr);
    pid_t hijo = fork();
    if (hijo == 0) {
      int nulo = ::open("/dev/null", O_WRONLY);
      ::dup2(nulo, STDOUT_FILENO);
      fs::current_path(carpeta);
      setenv("ZUMBEL_SIN_PANTALLA", "1", 1);
      setenv("ZUMBEL_REPRODUCIR", grabacion.c_str(), 1);
      std::vector<const char*> argv = {"zumbel"};
      for (const auto& a : interruptores) argv.push_back(a.c_str());
      zumbel::LOGICO con_intro = zumbel::arranque(static_cast<int>(argv.size()), argv.data());
      std::atexit(anota_reloj);
      zumbel::secuencia_principal(con_intro);
    }
    int s = 0;
    waitpid(hijo, &s, 0);
    const double real = ahora_s() - t0;
    std::ifstream f(carpeta / "reloj.txt");
    double virtual_us = 0;
    f >> virtual_us;
    if (!WIFEXITED(s) || WEXITSTATUS(s) != 0 || virtual_us <= 0) estado.SkipWithError("the playback failed");
    estado.counters["partida_s"] = virtual_us / 1e6;
    estado.counters["reproduccion_s"] = real;
    estado.counters["veces_tiempo_real"] = real > 0 ? virtual_us / 1e6 / real : 0;
  }
  fs::remove_all(carpeta);
}
BENCHMARK(Reproduccion)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
