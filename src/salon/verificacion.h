// Verifying a submitted recording: the server replays it with the game's
// own code in a child process (limits, an empty folder, Landlock, an
// unprivileged user) and reads back what the game did. Called by the
// request handlers; the child's side is verificador.cpp.
#pragma once

#include <string>
#include <vector>

namespace salon {

struct LIMITES {
  int cpu_s = 30;          // CPU seconds of one replay (the whole game takes about 2)
  long memoria_mb = 512;   // its address space
  int muro_s = 60;         // wall-clock seconds before it is killed
  long fichero_kb = 1024;  // the largest file it may write
};

// One entry of the hall of fame: the five CP437 bytes and the score.
struct ENTRADA {
  std::string nombre;
  long long puntos = 0;
};

enum class MOTIVO {
  ACEPTADA,
  DANYADA,         // not a whole, readable recording
  OTROS_DATOS,     // made over data files this server does not have
  OTRA_VERSION,    // another program version or recording format
  SIN_ENTRADAS,    // its inputs ran out before the program ended
  SIN_NOMBRE,      // the game entered no name in the hall of fame
  VARIOS_NOMBRES,  // the run entered more than one
  LIMITE,          // stopped by a limit (CPU, memory, time, file size)
  FALLO,           // the replay failed in another way
  INTERNO,         // the server could not run the replay at all
};

struct VEREDICTO {
  MOTIVO motivo = MOTIVO::INTERNO;
  std::string explicacion;  // in words, for the player
  // What the replay saw, when accepted.
  ENTRADA entrada;
  int nivel = 0;
  long long pasadas = 0;
  std::string programa;
  std::string semilla;
  std::vector<ENTRADA> tabla;  // the hall of fame the game would have written
  std::string avisos;          // notes the replay gave about its confinement
};

// The words a 422 names a reason by ("damaged", "other-data", ...).
const char* clave_de(MOTIVO m);

// Set once at start: the data folder whose ten files replays run over,
// and the program to run as the child (this one).
void prepara_verificacion(const std::string& datos, const std::string& programa);

VEREDICTO verifica(const std::string& grabacion, const LIMITES& limites);

// False in the sanitizer build, whose shadow memory no address-space
// limit leaves room for: its replays run without one.
bool limite_de_memoria();

// The child's side: `zumbel_salon --verificar [switches]`, run by verifica
// in the replay's folder.
int verificador(int argc, char** argv);

}  // namespace salon
