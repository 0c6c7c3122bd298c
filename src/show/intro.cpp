// The intro: credit cards in a small lower-case font that fade from black
// to white and back through the grey ramp of mode 13h, between the three
// pictures.
#include "show/intro.h"

#include "platform/ajustes.h"
#include "platform/reloj.h"
#include "platform/teclado.h"
#include "platform/video.h"
#include "show/pcx.h"

namespace zumbel {

namespace {

constexpr int ALTO_GLIFO = 6, ANCHO_GLIFO = 4;
constexpr int PASO_CARACTER = 6;  // 4 of glyph, 2 of gap
constexpr int GRIS_NEGRO = 16, GRIS_BLANCO = 31;

struct GLIFO {
  int c[ALTO_GLIFO][ANCHO_GLIFO];
};

// A glyph from its six rows, top first, one hex digit each: 8 is the
// leftmost column, 1 the rightmost.
constexpr GLIFO glifo(unsigned filas) {
  GLIFO g{};
  for (int i = 0; i < ALTO_GLIFO; ++i) {
    unsigned fila = (filas >> (4 * (ALTO_GLIFO - 1 - i))) & 0xF;
    for (int j = 0; j < ANCHO_GLIFO; ++j) g.c[i][j] = (fila >> (ANCHO_GLIFO - 1 - j)) & 1;
  }
  return g;
}

constexpr GLIFO LETRAS[26] = {
    glifo(0xF9F999), glifo(0xE9E99E), glifo(0xF8888F), glifo(0xE9999E), glifo(0xF8E88F),  // a-e
    glifo(0xF8F888), glifo(0xF8F99F), glifo(0x99F999), glifo(0xE4444E), glifo(0x71119F),  // f-j
    glifo(0x9ACCA9), glifo(0x88888F), glifo(0x9FF999), glifo(0x9DFB99), glifo(0xF9999F),  // k-o
    glifo(0xE99E88), glifo(0xEAAAEF), glifo(0xE99EA9), glifo(0xF8F11F), glifo(0xF44444),  // p-t
    glifo(0x99999F), glifo(0x999996), glifo(0x999FF9), glifo(0x996999), glifo(0x952222),  // u-y
    glifo(0xF1248F),                                                                      // z
};
constexpr GLIFO Y_COMERCIAL = glifo(0x4AC5A5);
constexpr GLIFO PUNTO = glifo(0x000004);
constexpr GLIFO DOS_PUNTOS = glifo(0x040040);
constexpr GLIFO BLANCO = glifo(0x000000);

// The glyph of a character, nullptr for those the font lacks.
const GLIFO* glifo_de(signed char c) {
  if (c >= 'a' && c <= 'z') return &LETRAS[c - 'a'];
  switch (c) {
    case '&': return &Y_COMERCIAL;
    case '.': return &PUNTO;
    case ':': return &DOS_PUNTOS;
    case ' ': return &BLANCO;
    default: return nullptr;
  }
}

}  // namespace

namespace {

void pon_caracter(int x, int y, int col, const int c[6][4]) {
  for (int i = 0; i < ALTO_GLIFO; ++i)
    for (int j = 0; j < ANCHO_GLIFO; ++j) {
      // Wide sums, so a corner far off the screen is clipped, not wrapped.
      const long long px = static_cast<long long>(x) + j, py = static_cast<long long>(y) + i;
      if (c[i][j] == 1 && px >= 0 && px < 320 && py >= 0 && py < 200)
        pon_punto(static_cast<int>(px), static_cast<int>(py), col & 0xFF);
    }
}

// With [inicio] saltar_intro a key ends the intro: its waits look at the
// keyboard 50 ms at a time, and once a key has come (taken, so the attract
// run plays as it would after /NOINTRO) the rest of it is left out. Off,
// the intro never looks at the keyboard.
bool cortada = false;

bool intro_cortada() {
  if (!cortada && pc::kbhit()) {
    cortada = true;
    pc::vacia_teclado();
  }
  return cortada;
}

// Waits `ms`, a multiple of 50, cut short by that key.
void espera_cortable(unsigned ms) {
  for (unsigned hecho = 0; hecho < ms && !intro_cortada(); hecho += 50) pc::delay(50);
}

bool cortable() { return pc::ajustes().saltar_intro; }

void fade_cortable(int x, int y, const char* cadena) {
  for (int color = GRIS_NEGRO; color <= GRIS_BLANCO && !intro_cortada(); ++color) {
    pon_cadena(x, y, color, cadena);
    pc::delay(50);
  }
  espera_cortable(2000);
  for (int color = GRIS_BLANCO; color >= GRIS_NEGRO && !intro_cortada(); --color) {
    pon_cadena(x, y, color, cadena);
    pc::delay(50);
  }
  espera_cortable(1000);
}

}  // namespace

void pon_cadena(int xx, int yy, int color, const char* cadena) {
  if (cadena == nullptr) return;
  long long x = xx;
  for (const char* p = cadena; *p != '\0'; ++p, x += PASO_CARACTER) {
    if (x >= 320) break;  // the rest lies past the right edge
    const GLIFO* g = glifo_de(static_cast<signed char>(*p));
    if (g != nullptr && x > -PASO_CARACTER) pon_caracter(static_cast<int>(x), yy, color, g->c);
  }
}

void fade_cadena(int x, int y, const char* cadena) {
  for (int color = GRIS_NEGRO; color <= GRIS_BLANCO; ++color) {
    pon_cadena(x, y, color, cadena);
    pc::delay(50);
  }
  pc::sleep(2);
  for (int color = GRIS_BLANCO; color >= GRIS_NEGRO; --color) {
    pon_cadena(x, y, color, cadena);
    pc::delay(50);
  }
  pc::sleep(1);
}

void intro() {
  pc::modo_video(pc::MODO_VGA256);
  PALETA paleta;
  guardar_paleta(paleta);
  cortada = false;
  const bool con_tecla = cortable();
  // After each picture the screen is cleared and the grey ramp is back.
  const auto tras_cuadro = [&paleta] {
    limpia_pantalla_grafica();
    activar_paleta(paleta);
  };
  const auto tarjeta = [con_tecla](int x, const char* cadena) {
    if (!con_tecla) fade_cadena(x, 100, cadena);
    else if (!intro_cortada()) fade_cortable(x, 100, cadena);
  };
  const auto cuadro = [&](const char* fichero) {
    if (con_tecla && intro_cortada()) return;
    pcx(fichero, FALSO, con_tecla ? intro_cortada : nullptr);
    tras_cuadro();
  };

  tarjeta(112, "tarquino_&_milvo");
  tarjeta(112, "milvo_&_tarquino");
  cuadro("zumbel5.dat");
  tarjeta(133, "presentan");
  cuadro("zumbel6.dat");
  tarjeta(94, "con_la_colaboracion_de");
  tarjeta(136, "roke_dun");
  cuadro("zumbel7.dat");
  tarjeta(137, "zum_bel");
  pc::modo_video(pc::MODO_TEXTO);
}

void presentacion() { intro(); }

}  // namespace zumbel
