// The player's figure: a disc of radius 7 with a mouth, drawn with circle,
// pie slice and flood fill only. The right-facing body is a slice with the
// mouth left out; the other facings are a disc with the mouth blackened.
#include "game/figura.h"

#include "comun/globales.h"
#include "platform/graficos.h"
#include "platform/reloj.h"

namespace zumbel {

namespace {

constexpr int RADIO = 7;
constexpr int AMARILLO = 14, VERDE_CLARO = 10, AZUL = 1, NEGRO = 0;

int color_de(ESTADO e) { return e == SUP ? VERDE_CLARO : AMARILLO; }

// A solid disc of the figure's colour.
void disco(int x, int y, int col) {
  pc::circle(x, y, RADIO);
  pc::setfillstyle(pc::SOLID_FILL, col);
  pc::floodfill(x, y, col);
}

// A black slice over the disc, and a black flood from the seed that lies
// in the mouth. For the left and up facings the slice is the body (its
// black rim closes the mouth off); for the down facing it is the mouth.
void boca(int x, int y, int inicio, int fin, int sx, int sy) {
  pc::setcolor(NEGRO);
  pc::pieslice(x, y, inicio, fin, RADIO);
  pc::setfillstyle(pc::SOLID_FILL, NEGRO);
  pc::floodfill(sx, sy, NEGRO);
}

struct ANGULOS {
  int inicio, fin;
};

// A disc facing left, up or down: frames 0 and 2 open, 1 closed, 3 wide.
void con_boca(int x, int y, int cont, ESTADO e, ANGULOS abierta, ANGULOS del_todo, int sx, int sy) {
  const int col = color_de(e);
  pc::setcolor(col);
  if (cont < 0 || cont > 3) return;
  disco(x, y, col);
  if (cont == 1) return;
  const ANGULOS& a = cont == 3 ? del_todo : abierta;
  boca(x, y, a.inicio, a.fin, sx, sy);
}

// Recolours whatever non-black region holds the seed.
void rellena_desde(int x, int y, int col) {
  pc::setcolor(col);
  pc::setfillstyle(pc::SOLID_FILL, col);
  pc::floodfill(x, y, NEGRO);
}

}  // namespace

void comedcha(int x, int y, int cont, ESTADO e) {
  const int col = color_de(e);
  pc::setcolor(col);
  switch (cont) {
    case 0:
    case 2: pc::pieslice(x, y, 30, -40, RADIO); break;
    case 1: pc::circle(x, y, RADIO); break;
    case 3: pc::pieslice(x, y, 45, -60, RADIO); break;
    default: return;
  }
  pc::setfillstyle(pc::SOLID_FILL, col);
  pc::floodfill(x - 2, y, col);
}

void comeizda(int x, int y, int cont, ESTADO e) { con_boca(x, y, cont, e, {210, 140}, {225, 120}, x - 2, y); }

void comearriba(int x, int y, int cont, ESTADO e) { con_boca(x, y, cont, e, {125, 60}, {140, 45}, x, y - 2); }

void comeabajo(int x, int y, int cont, ESTADO e) { con_boca(x, y, cont, e, {235, 300}, {220, 315}, x, y + 2); }

void refresca_zum(int x, int y, ESTADO est, CURSOR dir) {
  const int cx = x + 10, cy = y + 10;
  switch (dir) {
    case ARRIBA: comearriba(cx, cy, 0, est); break;
    case DERECHA: comedcha(cx, cy, 0, est); break;
    case ABAJO: comeabajo(cx, cy, 0, est); break;
    default: comeizda(cx, cy, 0, est); break;
  }
}

void zum_normalito(int x, int y, CURSOR dir) {
  // Below the centre for an up-facing figure, whose mouth is above it.
  rellena_desde(x + 10, dir == ARRIBA ? y + 16 : y + 4, AMARILLO);
}

void muere_zum(int x, int y) {
  const unsigned espera = retraso > 0 ? static_cast<unsigned>(retraso) : 0;
  for (int i = 0; i < 40; ++i) {
    rellena_desde(x + 10, y + 4, i % 2 ? AMARILLO : AZUL);
    pc::delay(espera);
  }
}

}  // namespace zumbel
