// 256-colour PCX pictures in mode 13h with palette fades, and the small
// services of that mode the intro reuses.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/ficheros.h"
#include "tipos.h"

namespace zumbel {

void pon_punto(int x, int y, int color);  // clipped to 320 x 200
void limpia_pantalla_grafica();
void activar_paleta(const PALETA& p);
void guardar_paleta(PALETA& p);
void fundido_ascendente(const PALETA& p);
void fundido_descendente(const PALETA& p);

// Called by the intro, the game over and the maker screen: t FALSO holds
// 3 s, CIERTO until a key. Leaves mode 13h. `cortado`, when given, is
// asked now and then while a held picture fades and waits: once it says
// so the picture is left at once (the intro a key may end).
void pcx(const char* nombpcx, LOGICO t, bool (*cortado)() = nullptr);
// The maker screen, then back to 640 x 480.
void keldo();

// ---- The decoder, shared with the data tool and the fuzzer ----------------

// Where a picture's bytes come from: an open file, or bytes in memory
// when `fichero` is nullptr. Reads never go past either's end.
struct ORIGEN_PCX {
  pc::ARCHIVO* fichero;
  const unsigned char* bytes;
  std::size_t tamanyo;  // of `bytes`
  std::size_t posicion;
};
ORIGEN_PCX origen_fichero(pc::ARCHIVO* f);
ORIGEN_PCX origen_memoria(const unsigned char* bytes, std::size_t tamanyo);

// What reading a picture found.
struct PCX_LEIDO {
  LOGICO aceptado;  // header, window and palette marker all good
  int fabricante, codificado, bpp;
  int xm, ym, xM, yM;  // the window, 16-bit signed as stored
  PALETA paleta;       // the file's components divided by 4
  LOGICO completo;     // the window's last pixel was put
  long fin_datos;      // offset of the first byte decoding did not take
  long pixeles;        // pixels put
};

// Takes every pixel the decoder puts; `destino` is the caller's own.
using PON_PIXEL = void (*)(int x, int y, int color, void* destino);

// The header, its checks (manufacturer 10, 8 bits, encoded, a window
// 0 <= left <= right < 320 and 0 <= top <= bottom < 200, room for the
// header and the palette block), the marker 12 at length - 769 and the
// palette. Fills r; r.aceptado says whether the picture may be drawn.
void lee_cabecera_pcx(ORIGEN_PCX& o, PCX_LEIDO& r);
// The run-length pixels from offset 128, row by row across the window,
// until its last pixel is put or the bytes run out. Only after an
// accepted header; every pixel lies inside the window.
void decodifica_pcx(ORIGEN_PCX& o, PCX_LEIDO& r, PON_PIXEL pon, void* destino);

// Both steps onto a 320 x 200 buffer of colour indices, left at 0 where
// nothing was put: what the data tool checks its pictures with.
using PANTALLA_256 = std::uint8_t[200][320];
void lee_pcx_en_memoria(const unsigned char* bytes, std::size_t tamanyo, PCX_LEIDO& r, PANTALLA_256& pantalla);

}  // namespace zumbel
