// The framed 3-D screen and its widgets: raised and pressed buttons, sunken
// boxes, the maker button.
#pragma once

namespace zumbel {

// Called by the menu, the code entry, the level-complete screen and the
// hall of fame, on a cleared screen.
void pantalla_3D();
void crear_boton(int x, int y, const char* s);
void pulsar_boton(int x, int y, const char* s);  // ends with 150 ms
void agujero(int x, int y);
void agujero_negro(int x1, int y1, int x2, int y2);
void boton_keldo();
void pulsar_keldo();  // ends with 150 ms

}  // namespace zumbel
