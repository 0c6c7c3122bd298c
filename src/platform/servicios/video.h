// The VGA as the 256-colour pictures and the colour effects use it:
// the video BIOS mode switch, video memory at segment A000h, the colour
// registers (DAC) at ports 3C7h/3C8h/3C9h, the input status port 3DAh and
// the processor's interrupt flag.
#pragma once

namespace pc {

enum MODO_VIDEO {
  MODO_TEXTO = 0x03,   // 80 x 25 colour text
  MODO_VGA16 = 0x12,   // 640 x 480, 16 colours (entered through initgraph)
  MODO_VGA256 = 0x13,  // 320 x 200, 256 colours
};

// Interrupt 10h, function 00h. Called by the pictures and the intro with
// 13h and 03h. Clears the screen and loads the mode's standard palette.
void modo_video(int modo);

// Segment A000h as mode 13h sees it: pixel (x, y) is byte 320 * y + x.
// Offsets wrap inside the 64 KiB segment, as on the PC.
void pokeb(unsigned segmento, unsigned desplazamiento, unsigned char valor);
unsigned char peekb(unsigned segmento, unsigned desplazamiento);

// Port I/O. Colour registers: index to 3C8h then red, green, blue (0-63)
// to 3C9h; the entry changes when its blue byte arrives and the index
// moves on. Reading: index to 3C7h, then three bytes from 3C9h.
// Port 3DAh: bit 3 set during vertical retrace, bit 0 while blanked.
void outportb(unsigned puerto, unsigned char valor);
unsigned char inportb(unsigned puerto);

enum : unsigned {
  PUERTO_DAC_LEER = 0x3C7,
  PUERTO_DAC_ESCRIBIR = 0x3C8,
  PUERTO_DAC_DATOS = 0x3C9,
  PUERTO_ESTADO = 0x3DA,
};

// The interrupt flag, cleared and set around the raster bars' frame.
void disable();
void enable();

}  // namespace pc
