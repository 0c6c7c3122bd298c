// libFuzzer target for the recording reader: the bytes read as a
// recording; one accepted is played back by a small program that polls
// the keyboard and the mouse, waits for keys and ends games, as the game
// does. A refusal must say why, naming a line the input has; a playback
// must end through the program's own ways out (the inputs ran out, a
// close, a cut played whole) with its message, or go on to the driver's
// end, and never crash or hang. Half the inputs get their checksum made
// right, so that the lines behind it are read too.
#include <fcntl.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "comun.h"
#include "platform/raton.h"
#include "platform/repeticion.h"
#include "platform/teclado.h"

namespace {

const char OBJETIVO[] = "grabacion_fuzz";
constexpr int VUELTAS = 3000;  // the driver's polls, three a turn

std::uint64_t fnv(const std::string& s, std::size_t n) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (std::size_t i = 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(s[i])) * 0x100000001b3ULL;
  return h;
}

// The closing line's checksum made to match what is before it.
void arregla_suma(std::string& bytes) {
  if (bytes.size() < 2 || bytes.back() != '\n') return;
  std::size_t antes = bytes.rfind('\n', bytes.size() - 2);
  std::size_t inicio = antes == std::string::npos ? 0 : antes + 1;
  if (bytes.compare(inicio, 4, "fin ") != 0) return;
  std::size_t espacio = bytes.find(' ', inicio + 4);
  if (espacio == std::string::npos || espacio > bytes.size() - 2) return;
  char suma[17];
  std::snprintf(suma, sizeof suma, "%016" PRIx64, fnv(bytes, inicio));
  bytes = bytes.substr(0, espacio + 1) + suma + "\n";
}

void conduce() {
  pc::semilla_de_la_partida(1);
  pc::retraso_de_la_partida(0);
  for (int i = 0; i < VUELTAS; ++i) {
    pc::REGS_RATON r{3, 0, 0, 0};
    pc::int33(r);
    if (pc::kbhit() && pc::getch() == 13) pc::fin_de_partida(0, 0, nullptr);
    if (i % 500 == 499) pc::getch();  // a picture held
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t tamanyo) {
  std::string bytes(reinterpret_cast<const char*>(datos), tamanyo);
  if (tamanyo % 2 == 0) arregla_suma(bytes);
  fuzz::arranca();
  bool completa = false;
  // The recording's own version and switches, so that only what it holds
  // decides whether it plays.
  std::string programa, interruptores;
  const std::string fallo = pc::examina_grabacion(bytes, completa, programa, interruptores);
  if (!fallo.empty()) {
    if (fallo.rfind("it ", 0) != 0) fuzz::falla(OBJETIVO, "a refusal that says no reason: " + fallo);
    std::size_t p = fallo.find("(line ");
    if (p != std::string::npos) {
      long linea = std::strtol(fallo.c_str() + p + 6, nullptr, 10);
      long lineas = 1;
      for (char c : bytes) lineas += c == '\n';
      if (linea < 2 || linea > lineas) fuzz::falla(OBJETIVO, "a refusal names a line the input has not: " + fallo);
    }
    return 0;
  }
  {
    std::ofstream f("entrada.zrec", std::ios::binary | std::ios::trunc);
    f << bytes;
  }
  setenv("ZUMBEL_REPRODUCIR", "entrada.zrec", 1);
  // Its messages to a file of their own, read back.
  std::fflush(stderr);
  const int error = dup(STDERR_FILENO);
  const int mensajes = open("mensajes.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(mensajes, STDERR_FILENO);
  close(mensajes);
  const int estado = fuzz::estado_de([&] {
    pc::repeticion_arranca(programa.c_str(), interruptores.c_str(), nullptr, 0);
    conduce();
  });
  std::fflush(stderr);
  dup2(error, STDERR_FILENO);
  close(error);
  unsetenv("ZUMBEL_REPRODUCIR");
  std::string dicho;
  {
    std::ifstream f("mensajes.txt", std::ios::binary);
    dicho.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  // The reader and the playback agree on what a recording is; only the
  // playback knows which settings this program has.
  if (estado == 2 && dicho.find("a setting this program cannot take") == std::string::npos)
    fuzz::falla(OBJETIVO, "accepted by the reader, refused by the playback: " + dicho);
  if (estado != -1 && estado != 0 && estado != 2 && estado != 4 && estado != pc::ESTADO_CORTE_ACABADO)
    fuzz::falla(OBJETIVO, "a playback ended with status " + std::to_string(estado) + ": " + dicho);
  if ((estado == 4 || estado == pc::ESTADO_CORTE_ACABADO) && dicho.find("ZUM-BEL: ") == std::string::npos)
    fuzz::falla(OBJETIVO, "a playback ended with no message");
  if (!completa && estado == pc::ESTADO_CORTE_ACABADO) fuzz::falla(OBJETIVO, "a partial recording played as a cut");
  return 0;
}
