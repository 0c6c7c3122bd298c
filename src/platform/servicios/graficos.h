// The 640 x 480, 16-colour drawing library: lines, outlines, pie slices,
// flood fills and 8 x 8 text, everything clipped to the screen.
// Coordinates are pixels, x rightwards and y downwards from (0, 0);
// colours are the 16 standard EGA/VGA indices.
#pragma once

namespace pc {

enum { VGA = 9 };    // driver number passed to initgraph
enum { VGAHI = 2 };  // 640 x 480, 16 colours
enum { EMPTY_FILL = 0, SOLID_FILL = 1 };
enum { DEFAULT_FONT = 0 };
enum { HORIZ_DIR = 0 };

// Called by the shell and by modo_vga after every stay in another mode:
// enters 640 x 480 x 16, clears the screen and puts every setting back at
// its default (colour 15, solid fill in 15, 8 x 8 font, whole screen).
// The driver path is accepted and ignored.
void initgraph(int* controlador, int* modo, const char* ruta);

// Called before any text-mode output: back to the 80 x 25 text mode,
// which starts cleared with the cursor at the top-left corner.
void closegraph();

void cleardevice();  // whole screen to colour 0
int getmaxx();       // 639
int getmaxy();       // 479

void setcolor(int color);  // colour of later lines, outlines and text
int getcolor();
void setfillstyle(int patron, int color);  // colour of later fills
void settextstyle(int fuente, int direccion, int tamanyo);

// One pixel wide, both ends included, any slope.
void line(int x1, int y1, int x2, int y2);
void rectangle(int izquierda, int arriba, int derecha, int abajo);

// A closed outline: a 4-connected flood fill from inside never leaks.
void circle(int x, int y, int radio);

// Degrees counter-clockwise from 3 o'clock; the sector runs
// counter-clockwise from inicio to fin, through 0 when fin is the smaller,
// so (30, -40) and (210, 140) both cover 290 degrees. Outline (arc and both
// radii) in the drawing colour, inside in the fill colour.
void pieslice(int x, int y, int inicio, int fin, int radio);

// 4-connected region of the seed, bounded by pixels of the border colour
// and by the screen edge, painted in the fill colour.
void floodfill(int x, int y, int borde);

// 8 x 8 characters, 8 pixels apart, top-left corner at (x, y); only the
// glyph pixels are painted. Bytes are code page 437.
void outtextxy(int x, int y, const char* texto);

void putpixel(int x, int y, int color);
int getpixel(int x, int y);  // 0 outside the screen

}  // namespace pc
