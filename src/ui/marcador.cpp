#include "ui/marcador.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "comun/globales.h"
#include "platform/graficos.h"
#include "platform/reloj.h"
#include "ui/marco.h"
#include "ui/titulo.h"

namespace zumbel {

namespace {

// A label in red with a brown and a light red edge below and to the right.
void rotulo(int x, int y, const char* s) {
  pc::setcolor(12);
  pc::outtextxy(x, y, s);
  pc::setcolor(6);
  pc::outtextxy(x - 1, y - 1, s);
  pc::setcolor(4);
  pc::outtextxy(x - 2, y - 2, s);
}

// The score as the panel shows it: twelve characters, zeros on the left.
void campo_puntos(long ptos, char (&campo)[13]) {
  std::memset(campo, '0', 12);
  campo[12] = '\0';
  char cifras[24];
  int n = std::snprintf(cifras, sizeof cifras, "%ld", ptos);
  if (n > 12) n = 12;  // a 32-bit score never needs more than ten
  std::memcpy(campo + 12 - n, cifras, static_cast<std::size_t>(n));
}

void dibuja_icono(int n) {
  pc::setcolor(14);
  pc::pieslice(55 + 15 * n, 448, 30, -40, 4);
  pc::setfillstyle(pc::SOLID_FILL, 14);
  pc::floodfill(53 + 15 * n, 448, 14);
}

}  // namespace

void presenta_marcador() {
  int x_const = (pc::getmaxx() + 1) / 32;
  int y_const = (pc::getmaxy() + 1) / 32;
  int x = pc::getmaxx();
  int y = pc::getmaxy();

  // The outlines first: they keep the panel's fill out of both boxes.
  pc::setcolor(9);
  pc::rectangle(0, 26 * y_const, x, y);
  pc::rectangle(x_const, 27 * y_const, 6 * x_const, 28 * y_const);
  pc::rectangle(29 * x_const, 27 * y_const, 30 * x_const, 28 * y_const);
  pc::setfillstyle(pc::SOLID_FILL, 9);
  pc::floodfill(122, 422, 9);

  pc::setcolor(3);
  pc::line(0, 390, 639, 390);
  pc::line(0, 390, 0, 479);
  pc::line(0, 391, 638, 391);
  pc::line(1, 391, 1, 478);
  pc::rectangle(20, 405, 120, 420);
  pc::rectangle(580, 405, 600, 420);
  pc::rectangle(19, 404, 121, 421);
  pc::rectangle(579, 404, 601, 421);

  pc::setcolor(1);
  pc::line(639, 391, 639, 479);
  pc::line(0, 479, 639, 479);
  pc::line(1, 478, 638, 478);
  pc::line(638, 391, 638, 479);
  pc::line(19, 404, 121, 404);
  pc::line(19, 405, 119, 405);
  pc::line(20, 405, 20, 419);
  pc::line(19, 404, 19, 420);
  pc::line(579, 404, 601, 404);
  pc::line(579, 405, 599, 405);
  pc::line(580, 405, 580, 419);
  pc::line(579, 404, 579, 420);

  titulo(15, 58);

  pc::settextstyle(pc::DEFAULT_FONT, pc::HORIZ_DIR, 1);
  rotulo(30, 427, "P U N T O S");
  rotulo(572, 427, "NIVEL");
  rotulo(52, 462, "VIDAS");
}

long presenta_puntos(long ptos, long incr) {
  char campo[13];
  // Text paints only its glyph pixels, so the old score in black erases
  // exactly what was drawn, and the new one goes in its place.
  campo_puntos(ptos, campo);
  pc::setcolor(0);
  pc::outtextxy(23, 410, campo);
  ptos = static_cast<long>(static_cast<std::int32_t>(ptos + incr));
  campo_puntos(ptos, campo);
  pc::setcolor(15);
  pc::outtextxy(23, 410, campo);
  return ptos;
}

void presenta_fase(int fase) {
  // Painted black pixel by pixel: a fill could not tell the inside from
  // the digits already there.
  pc::setcolor(0);
  for (int fila = 406; fila <= 419; ++fila) pc::line(581, fila, 599, fila);
  if (fase < 0) fase = 0;
  if (fase > 19) fase = 19;
  char cifras[3];
  cifras[0] = fase < 10 ? '0' : '1';
  cifras[1] = static_cast<char>('0' + (fase < 10 ? fase : fase - 10));
  cifras[2] = '\0';
  pc::setcolor(2);
  pc::outtextxy(584, 410, cifras);
  pc::setcolor(10);
  pc::outtextxy(583, 409, cifras);
}

void presenta_vidas(int vidas) {
  agujero(45, 440);
  for (int n = 0; n < vidas; ++n) dibuja_icono(n);
}

void pierde_vida(int vida) {
  pc::setcolor(0);
  pc::rectangle(50 + 15 * vida, 442, 60 + 15 * vida, 453);
  pc::setfillstyle(pc::SOLID_FILL, 0);
  pc::floodfill(55 + 15 * vida, 448, 0);
}

void vida_extra(int vidas) { dibuja_icono(vidas); }

void velocidad(LOGICO modo) {
  const char* mensaje = modo == CIERTO ? "Acelera" : "Decelera";
  int x = modo == CIERTO ? 560 : 557;
  pc::setcolor(10);
  pc::outtextxy(x, 450, mensaje);
  pc::delay(500);
  pc::setcolor(9);
  pc::outtextxy(x, 450, mensaje);
  retraso = modo == CIERTO ? retraso - 2 : retraso + 2;
}

}  // namespace zumbel
