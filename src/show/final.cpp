// The ending: the text of zumbel8.dat unscrambled onto the text screen,
// and three colour bars run behind it by rewriting the background colour
// on every scan line.
#include "show/final.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "comun/modos.h"
#include "platform/consola.h"
#include "platform/ficheros.h"
#include "platform/graficos.h"
#include "platform/teclado.h"
#include "platform/video.h"
#include "show/clave_final.h"

namespace zumbel {

namespace {

constexpr int LARGO_LINEA = 256;
// The text screen's rows: a longer text would only scroll its first lines
// off before anyone read them. Records after these are never read, so an
// endless file (a link to /dev/zero) or a huge one ends like any other.
constexpr int LINEAS_FINAL = 25;
constexpr int FILAS_BARRAS = 300;
constexpr unsigned char RETRAZADO_VERTICAL = 0x08;
constexpr unsigned char BORRADO = 0x01;

// One line of the text as the console prints it.
void imprime_linea(const LINEA& l) { pc::printf("%.*s\n", LARGO_LINEA, l); }

}  // namespace

void final() {
  pc::closegraph();
  pc::clrscr();
  // Only a key pressed from now on ends the bars.
  pc::vacia_teclado();
  decodifica(CLAVE_FINAL);
  barras_raster();
  modo_vga();
}

void decodifica(int clave) {
  pc::ARCHIVO* f = pc::abre_archivo("zumbel8.dat");
  if (f == nullptr) {
    pc::printf("\nFallo en decodificaci\xA2n.");
    return;
  }
  LINEA l;
  // A short read is the last record: printed too, completed with zeros,
  // so a file of whole records ends with one empty line.
  std::size_t leidos;
  int lineas = 0;
  do {
    inicializa_linea(l);
    leidos = pc::lee_archivo(f, l, LARGO_LINEA);
    decodifica_linea(l, clave);
    imprime_linea(l);
  } while (leidos == LARGO_LINEA && ++lineas < LINEAS_FINAL);
  pc::cierra_archivo(f);
}

void inicializa_linea(LINEA& l) { std::memset(l, 0, sizeof(LINEA)); }

void decodifica_linea(LINEA& l, int cl) {
  if (cl == 0) return;  // no key, nothing to take off
  for (int i = 0; i < LARGO_LINEA && l[i] != 0; ++i) {
    unsigned char c = static_cast<unsigned char>(l[i]);
    l[i] = static_cast<char>(static_cast<unsigned char>(c - i % cl));
  }
}

void barras_raster() {
  pc::_setcursortype(pc::_NOCURSOR);
  int stab[256];
  for (int j = 0; j < 256; ++j) stab[j] = static_cast<int>(std::floor(std::sin(j * 6.283185308 / 255) * 86)) + 86;
  int bartab[3] = {0, 25, 50};
  unsigned char pal[FILAS_BARRAS * 3];

  do {
    pc::disable();
    std::memset(pal, 0, sizeof pal);
    // Each bar drives one component (red, green, blue) of 128 rows, rising
    // to full and falling back; overlapping bars mix.
    for (int n = 0; n < 3; ++n) {
      const int arriba = stab[bartab[n]];
      for (int i = 0; i < 64; ++i) {
        pal[(arriba + i) * 3 + n] = static_cast<unsigned char>(i);
        pal[(arriba + 64 + i) * 3 + n] = static_cast<unsigned char>(63 - i);
      }
      bartab[n] = bartab[n] % 255 + 1;
    }

    // From the start of a vertical retrace, one row per scan line: red and
    // green go out early, the blue that completes the colour waits for
    // the blanking after the line, so the change never shows mid-line.
    while (pc::inportb(pc::PUERTO_ESTADO) & RETRAZADO_VERTICAL) {}
    while (!(pc::inportb(pc::PUERTO_ESTADO) & RETRAZADO_VERTICAL)) {}
    for (int l = 0; l < FILAS_BARRAS; ++l) {
      pc::outportb(pc::PUERTO_DAC_ESCRIBIR, 0);
      pc::outportb(pc::PUERTO_DAC_DATOS, pal[l * 3]);
      pc::outportb(pc::PUERTO_DAC_DATOS, pal[l * 3 + 1]);
      while (pc::inportb(pc::PUERTO_ESTADO) & BORRADO) {}
      while (!(pc::inportb(pc::PUERTO_ESTADO) & BORRADO)) {}
      pc::outportb(pc::PUERTO_DAC_DATOS, pal[l * 3 + 2]);
    }
    pc::enable();
  } while (!pc::kbhit());  // the key stays for the next screen
}

}  // namespace zumbel
