#include "comun.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "comun/modos.h"
#include "platform/plataforma.h"
#include "platform/sin_pantalla.h"

namespace {

struct SALIDA_PEDIDA {
  int estado;
};
bool dentro_de_un_paso = false;
std::size_t visto = 0;

}  // namespace

// The targets are linked with --wrap=exit: every call to exit comes here.
// Inside a step it unwinds back to estado_de; anywhere else (libFuzzer's
// own end) it is the real one.
extern "C" [[noreturn]] void __real_exit(int estado);
extern "C" [[noreturn]] void __wrap_exit(int estado) {
  if (dentro_de_un_paso) throw SALIDA_PEDIDA{estado};
  __real_exit(estado);
}

namespace {

void prepara() {
  // Millions of refused files write millions of messages: none of them
  // into the log in the runner's home.
  setenv("ZUMBEL_REGISTRO", "", 1);
  // tools/fuzz.sh names a folder it removes afterwards.
  const char* pedida = std::getenv("ZUMBEL_FUZZ_CARPETA");
  std::string base = pedida ? pedida : access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::string carpeta = base + "/zumbel-fuzz-XXXXXX";
  if (mkdtemp(carpeta.data()) == nullptr || chdir(carpeta.c_str()) != 0) fuzz::falla("prepara", "no folder of its own");
  std::fflush(stdout);
  int nulo = open("/dev/null", O_WRONLY);
  if (nulo >= 0) dup2(nulo, STDOUT_FILENO);
}

void escribe(const char* nombre, const std::uint8_t* datos, std::size_t tamanyo) {
  std::ofstream f(nombre, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(datos), static_cast<std::streamsize>(tamanyo));
  if (!f) fuzz::falla("escribe", nombre);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  prepara();
  return 0;
}

namespace fuzz {

void arranca() {
  pc::arrancar(pc::SALIDA::SIN_PANTALLA);
  // The console log restarts empty; an old mark beyond its end would make substr in salida_nueva
  // throw.
  visto = 0;
}

void arranca_con_fichero(const char* nombre, const std::uint8_t* datos, std::size_t tamanyo) {
  arranca();
  zumbel::modo_vga();
  escribe(nombre, datos, tamanyo);
}

int estado_de(const std::function<void()>& paso) {
  dentro_de_un_paso = true;
  int estado = -1;
  try {
    paso();
  } catch (const SALIDA_PEDIDA& s) { estado = s.estado; }
  dentro_de_un_paso = false;
  return estado;
}

std::string salida_nueva() {
  const std::string& todo = pc::prueba::salida_consola();
  std::string nuevo = todo.substr(visto);
  visto = todo.size();
  return nuevo;
}

void falla(const char* objetivo, const std::string& que) {
  std::fprintf(stderr, "%s: %s\n", objetivo, que.c_str());
  std::abort();
}

}  // namespace fuzz
