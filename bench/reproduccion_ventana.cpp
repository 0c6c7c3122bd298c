// How long a recorded game takes to watch in the window at each playback
// speed: the committed game from level 00 to the ending (29 minutes as it
// was played), played back in a child process as the program does it, in
// a real window, and timed by the real clock. Run from the project folder
// under an X server:
//   xvfb-run -a build/dev/banco_reproduccion_ventana
// ZUMBEL_VELOCIDADES lists the speeds (default "8 max"; "1 2 4 8 max" takes
// about an hour), ZUMBEL_DATOS names another folder holding the data files,
// ZUMBEL_GRABACION another recording; with ZUMBEL_BANCO_RAPIDO the short
// recording of a closed window stands in.
// Goal: each speed the given times faster than the game was played; as
// fast as the host can, far faster than 8x.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "grabacion_banco.h"
#include "shell/entrada.h"
#include "shell/secuencia.h"

namespace {

namespace fs = std::filesystem;

void ReproduccionEnVentana(benchmark::State& estado, const std::string& velocidad) {
  if (!std::getenv("DISPLAY")) {
    estado.SkipWithError("no X display: run under xvfb-run");
    return;
  }
  const fs::path origen = carpeta_de_datos();
  const fs::path grabacion = grabacion_del_banco();
  if (!fs::exists(grabacion) || !fs::exists(origen / "zumbel0.dat")) {
    estado.SkipWithError("no recording or data files: run from the project folder");
    return;
  }
  const fs::path carpeta = fs::temp_directory_path() / ("zumbel-reproduccion-" + std::to_string(getpid()));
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
      unsetenv("ZUMBEL_SIN_PANTALLA");
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      setenv("ZUMBEL_REPRODUCIR", grabacion.c_str(), 1);
      setenv("ZUMBEL_VELOCIDAD", velocidad.c_str(), 1);
      std::vector<const char*> argv = {"zumbel"};
      for (const auto& a : interruptores) argv.push_back(a.c_str());
      zumbel::LOGICO con_intro = zumbel::arranque(static_cast<int>(argv.size()), argv.data());
      zumbel::secuencia_principal(con_intro);
    }
    int s = 0;
    waitpid(hijo, &s, 0);
    const double real = ahora_s() - t0;
    if (!WIFEXITED(s) || WEXITSTATUS(s) != 0) estado.SkipWithError("the playback failed");
    estado.counters["reproduccion_s"] = real;
  }
  fs::remove_all(carpeta);
}

}  // namespace

int main(int argc, char** argv) {
  const char* pedidas = std::getenv("ZUMBEL_VELOCIDADES");
  std::istringstream velocidades(pedidas ? pedidas : "8 max");
  for (std::string v; velocidades >> v;)
    benchmark::RegisterBenchmark(("ReproduccionEnVentana/velocidad:" + v).c_str(), ReproduccionEnVentana, v)
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kSecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
