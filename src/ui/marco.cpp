#include "ui/marco.h"

#include <cstring>

#include "platform/graficos.h"
#include "platform/reloj.h"

namespace zumbel {

namespace {

// Where a label starts so that it sits centred in a 140-pixel button.
int x_etiqueta(int x, const char* s) { return x + (140 - 8 * static_cast<int>(std::strlen(s))) / 2; }

// The two-pixel edges of a button: top and left, then bottom and right.
void bordes_arriba_izquierda(int x, int y) {
  pc::line(x, y, x, y + 25);
  pc::line(x + 1, y, x + 1, y + 24);
  pc::line(x, y, x + 140, y);
  pc::line(x, y + 1, x + 139, y + 1);
}

void bordes_abajo_derecha(int x, int y) {
  pc::line(x, y + 25, x + 140, y + 25);
  pc::line(x + 1, y + 24, x + 140, y + 24);
  pc::line(x + 140, y, x + 140, y + 25);
  pc::line(x + 139, y + 1, x + 139, y + 25);
}

void bordes_keldo() {
  pc::line(550, 440, 600, 440);
  pc::line(551, 439, 600, 439);
  pc::line(600, 420, 600, 440);
  pc::line(599, 421, 599, 440);
}

}  // namespace

void pantalla_3D() {
  int xconst = (pc::getmaxx() + 1) / 32;
  int yconst = (pc::getmaxy() + 1) / 32;

  // Each fill is bounded by the outline drawn just before it, so the order
  // of the steps is what keeps every band to its own place.
  pc::setcolor(9);
  pc::rectangle(xconst, yconst, 31 * xconst, 31 * yconst);
  pc::setfillstyle(pc::SOLID_FILL, 9);
  pc::floodfill(xconst + 2, yconst + 2, 9);

  pc::setcolor(3);
  pc::rectangle(xconst, 0, 31 * xconst, yconst - 1);
  pc::setfillstyle(pc::SOLID_FILL, 3);
  pc::floodfill(xconst + 2, 2, 3);

  pc::setfillstyle(pc::SOLID_FILL, 1);
  pc::setcolor(1);
  pc::rectangle(xconst, 31 * yconst + 1, 31 * xconst, 32 * yconst);
  pc::floodfill(xconst + 2, 31 * yconst + 3, 1);

  pc::setcolor(3);
  pc::rectangle(0, yconst, xconst - 1, 31 * yconst);
  pc::setfillstyle(pc::SOLID_FILL, 3);
  pc::floodfill(2, yconst + 2, 3);

  pc::setcolor(1);
  pc::rectangle(31 * xconst + 1, yconst, 32 * xconst, 31 * yconst);
  pc::setfillstyle(pc::SOLID_FILL, 1);
  pc::floodfill(31 * xconst + 3, yconst + 2, 1);

  pc::setfillstyle(pc::SOLID_FILL, 3);
  pc::floodfill(1, 1, 3);

  pc::setfillstyle(pc::SOLID_FILL, 1);
  pc::floodfill(32 * xconst - 1, 32 * yconst - 1, 1);

  // The two remaining corners are split along their diagonal: light above
  // it, dark below, the diagonal itself dark.
  pc::setcolor(3);
  pc::line(31 * xconst, yconst - 1, 32 * xconst, 0);
  pc::setfillstyle(pc::SOLID_FILL, 3);
  pc::floodfill(31 * xconst + 1, 1, 3);
  pc::setcolor(1);
  pc::line(31 * xconst, yconst - 1, 32 * xconst, 0);
  pc::setfillstyle(pc::SOLID_FILL, 1);
  pc::floodfill(32 * xconst - 1, 5, 1);

  pc::setcolor(3);
  pc::line(0, 32 * yconst, xconst, 31 * yconst);
  pc::setfillstyle(pc::SOLID_FILL, 3);
  pc::floodfill(0, 31 * yconst + 1, 3);
  pc::setcolor(1);
  pc::line(0, 32 * yconst, xconst, 31 * yconst);
  pc::setfillstyle(pc::SOLID_FILL, 1);
  pc::floodfill(5, 32 * yconst - 1, 1);
}

void crear_boton(int x, int y, const char* s) {
  pc::setcolor(3);
  bordes_arriba_izquierda(x, y);
  pc::setcolor(1);
  bordes_abajo_derecha(x, y);
  pc::setcolor(4);
  pc::outtextxy(x_etiqueta(x, s), y + 10, s);
}

void pulsar_boton(int x, int y, const char* s) {
  pc::setcolor(1);
  bordes_arriba_izquierda(x, y);
  pc::setcolor(3);
  bordes_abajo_derecha(x, y);
  // The red label is painted over in the field colour and drawn again,
  // white, one pixel left and down: the label sinks with the button.
  pc::setcolor(9);
  pc::outtextxy(x_etiqueta(x, s), y + 10, s);
  pc::setcolor(15);
  pc::outtextxy(x_etiqueta(x, s) - 1, y + 11, s);
  pc::delay(150);
}

void agujero(int x, int y) {
  pc::setcolor(3);
  pc::rectangle(x, y, x + 48, y + 16);
  pc::setfillstyle(pc::SOLID_FILL, 0);
  pc::floodfill(x + 2, y + 2, 3);
  pc::setcolor(3);
  pc::line(x + 1, y + 15, x + 48, y + 15);
  pc::setcolor(1);
  pc::line(x, y, x, y + 16);
  pc::line(x + 1, y, x + 1, y + 15);
  pc::line(x, y, x + 48, y);
  pc::line(x, y + 1, x + 48, y + 1);
}

void agujero_negro(int x1, int y1, int x2, int y2) {
  pc::setcolor(3);
  pc::rectangle(x1, y1, x2, y2);
  pc::setfillstyle(pc::SOLID_FILL, 0);
  pc::floodfill(x1 + 3, y1 + 3, 3);
  pc::setcolor(1);
  pc::line(x1, y1, x2, y1);
  pc::line(x1 - 1, y1 - 1, x2 + 1, y1 - 1);
  pc::line(x1 - 1, y1 - 1, x1 - 1, y2 + 1);
  pc::line(x1, y1, x1, y2);
  pc::setcolor(3);
  pc::line(x1 - 1, y2 + 1, x2 + 1, y2 + 1);
  pc::line(x2 + 1, y1 - 1, x2 + 1, y2 + 1);
}

void boton_keldo() {
  pc::setcolor(3);
  pc::rectangle(550, 420, 600, 440);
  pc::rectangle(551, 421, 599, 439);
  pc::setcolor(1);
  bordes_keldo();
  pc::setcolor(4);
  pc::outtextxy(555, 426, "K");
  pc::setcolor(12);
  pc::outtextxy(563, 426, "eldo");
}

void pulsar_keldo() {
  pc::setcolor(1);
  pc::rectangle(550, 420, 600, 440);
  pc::rectangle(551, 421, 599, 439);
  pc::setcolor(3);
  bordes_keldo();
  pc::setcolor(9);
  pc::outtextxy(555, 426, "K");
  pc::outtextxy(563, 426, "eldo");
  pc::setcolor(15);
  pc::outtextxy(555, 427, "K");
  pc::outtextxy(563, 427, "eldo");
  pc::delay(150);
}

}  // namespace zumbel
