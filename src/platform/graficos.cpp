// Placeholder until the drawing library lands.
#include "graficos.h"
#include "maquina.h"
#include "video.h"
#include <cstring>
namespace pc {
// All three arguments are ignored, so nothing is written back through the pointers.
void initgraph(int*, int*, const char*) { interno::pon_modo(MODO_VGA16); }
void closegraph() { interno::pon_modo(MODO_TEXTO); }
// Points off the screen are dropped; colour 17 is stored as 17 & 15 = 1.
void putpixel(int x, int y, int c) { if (x >= 0 && y >= 0 && x < 640 && y < 480) interno::maquina().vga16[y][x] = static_cast<std::uint8_t>(c & 15); }
}
namespace pc {
// Sets every pixel to index 0, whatever the current mode.
void cleardevice() { std::memset(interno::maquina().vga16, 0, sizeof interno::maquina().vga16); }
}
