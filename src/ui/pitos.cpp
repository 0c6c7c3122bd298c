// The speaker cues: each a few tones held for fractions of retraso, played
// while the caller waits, so they count in the game's timing.
#include "ui/pitos.h"

#include "comun/globales.h"
#include "platform/altavoz.h"
#include "platform/reloj.h"

namespace zumbel {

namespace {

struct NOTA {
  unsigned hercios;
  int divisor;  // held for retraso / divisor ms
};

struct MELODIA {
  int notas;
  NOTA nota[3];
};

// Indexed by PITO.
constexpr MELODIA MELODIAS[] = {
    {1, {{1000, 1}}},                        // NORMAL: a step
    {1, {{1500, 1}}},                        // SUPER: a power dot eaten
    {1, {{300, 1}}},                         // ERROR: into a wall
    {3, {{2000, 3}, {2000, 3}, {2000, 3}}},  // ALARMA: power running out
    {2, {{600, 2}, {200, 2}}},               // MUERE: a life lost
    {3, {{1200, 3}, {1500, 3}, {1800, 3}}},  // COME: a ghost eaten
    {2, {{1800, 2}, {2000, 2}}},             // EXTRA: an extra life
};

}  // namespace

void pita(PITO tipo) {
  if (DELAY_LOGICO != CIERTO) return;
  const int n = static_cast<int>(tipo);
  if (n < 0 || n >= static_cast<int>(sizeof MELODIAS / sizeof MELODIAS[0])) return;
  const int r = retraso > 0 ? retraso : 0;
  const MELODIA& m = MELODIAS[n];
  for (int i = 0; i < m.notas; ++i) {
    pc::sound(m.nota[i].hercios);
    pc::delay(static_cast<unsigned>(r / m.nota[i].divisor));
  }
  pc::nosound();
}

}  // namespace zumbel
