// zumbel_salon --base <file.sqlite | postgresql://...> [--puerto N] [--direccion A]
//              [--datos DIR] [--web DIR] [--verificaciones N] [--envios-por-minuto N]
//              [--cpu S] [--memoria MB] [--muro S] [--tras-proxy]
//
// The world hall of fame: keeps only the scores it saw earned by playing
// each submitted recording back with the game's own code.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "servidor.h"
#include "verificacion.h"

namespace {

// Returns the exit status, so main can print the usage and leave in one statement.
int uso() {
  std::fputs(
      "usage: zumbel_salon --base <file.sqlite | postgresql://...> [--puerto N] [--direccion A]\n"
      "                    [--datos DIR] [--web DIR] [--verificaciones N] [--envios-por-minuto N]\n"
      "                    [--cpu S] [--memoria MB] [--muro S] [--tras-proxy]\n",
      stderr);
  return 1;
}

// The whole text must be one decimal number within the bounds: "80x" stops at the x and fails, ""
// leaves fin at s and fails. errno is cleared first because strtol sets it on overflow but never
// resets it. v is written even when the answer is false.
bool numero(const char* s, long minimo, long maximo, long& v) {
  char* fin = nullptr;
  errno = 0;
  v = std::strtol(s, &fin, 10);
  return errno == 0 && fin != s && *fin == '\0' && v >= minimo && v <= maximo;
}

// The data folder a player's copy of the program would use: beside the
// program in a build tree, the installed game's otherwise.
std::string datos_por_defecto(const std::string& programa) {
  namespace fs = std::filesystem;
  // The first folder holding zumbel0.dat wins; main checks the other nine. A program at
  // /a/build/bin/zumbel_salon looks first in /a/data.
  for (fs::path p :
       {fs::path(programa).parent_path() / "../../data", fs::path("data"), fs::path("/usr/share/games/zumbel")})
    if (fs::exists(p / "zumbel0.dat")) return p.string();
  // Nothing was found, but main's check still needs a folder to name in its error.
  return "data";
}

}  // namespace

int main(int argc, char** argv) {
  // verifica starts this same program with --verificar as its first argument, so this comes before
  // the option loop, which would refuse it as unknown.
  if (argc >= 2 && std::strcmp(argv[1], "--verificar") == 0) return salon::verificador(argc, argv);

  char propio[PATH_MAX];
  // readlink writes no terminator, hence the byte kept back for it. The full path is needed
  // because the replay's child changes folder before it runs this program again.
  ssize_t largo = ::readlink("/proc/self/exe", propio, sizeof propio - 1);
  if (largo <= 0) {
    std::fputs("zumbel_salon: cannot find its own program\n", stderr);
    return 1;
  }
  propio[largo] = '\0';

  salon::OPCIONES o;
  // hardware_concurrency may answer 0 when it cannot tell; a server with no turns would never
  // replay anything.
  o.verificaciones = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    long v = 0;
    // Taking a value advances i, so the loop does not read it again as an option. Null means the
    // option came last.
    auto valor = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    auto entero = [&](long minimo, long maximo) {
      const char* s = valor();
      return s && numero(s, minimo, maximo, v);
    };
    if (a == "--base") {
      const char* s = valor();
      if (!s) return uso();
      o.base = s;
    } else if (a == "--direccion") {
      const char* s = valor();
      if (!s) return uso();
      o.direccion = s;
    } else if (a == "--datos") {
      const char* s = valor();
      if (!s) return uso();
      o.datos = s;
    } else if (a == "--web") {
      const char* s = valor();
      if (!s) return uso();
      o.web = s;
    } else if (a == "--puerto") {
      // 0 lets the system choose a free port, which sirve prints.
      if (!entero(0, 65535)) return uso();
      o.puerto = static_cast<int>(v);
    } else if (a == "--verificaciones") {
      if (!entero(1, 256)) return uso();
      o.verificaciones = static_cast<int>(v);
    } else if (a == "--envios-por-minuto") {
      if (!entero(0, 1000000)) return uso();
      o.envios_por_minuto = static_cast<int>(v);
    } else if (a == "--cpu") {
      if (!entero(1, 3600)) return uso();
      o.limites.cpu_s = static_cast<int>(v);
    } else if (a == "--memoria") {
      if (!entero(8, 1 << 20)) return uso();
      o.limites.memoria_mb = v;
    } else if (a == "--muro") {
      if (!entero(1, 3600)) return uso();
      o.limites.muro_s = static_cast<int>(v);
    } else if (a == "--tras-proxy") {
      o.tras_proxy = true;
    } else {
      return uso();
    }
  }
  if (o.base.empty()) return uso();
  if (o.datos.empty()) o.datos = datos_por_defecto(propio);
  // Each replay copies all ten files, so one missing would turn every submission into an internal
  // error; better to stop at the start.
  for (int n = 0; n < 10; ++n)
    if (!std::filesystem::exists(std::filesystem::path(o.datos) / ("zumbel" + std::to_string(n) + ".dat"))) {
      std::fprintf(stderr, "zumbel_salon: the data folder %s does not hold zumbel%d.dat\n", o.datos.c_str(), n);
      return 1;
    }
  // Must come before sirve: it sets the globals that request threads then read without a lock.
  salon::prepara_verificacion(o.datos, propio);

  std::unique_ptr<salon::ALMACEN> almacen;
  try {
    almacen = salon::abre_almacen(o.base);
  } catch (const salon::SIN_BASE& e) {
    std::fprintf(stderr, "zumbel_salon: the database cannot be opened: %s\n", e.what());
    return 1;
  }
  return salon::sirve(o, *almacen);
}
