// The maze on the screen: wall textures pixel by pixel, dots as filled
// white discs, and single cells erased and repainted during play.
#include "maze/pantalla.h"

#include <cstdio>

#include "comun/modos.h"
#include "platform/ficheros.h"
#include "platform/graficos.h"

namespace zumbel {

namespace {

constexpr int BYTES_TEXTURA = 19 * 19 * 2;  // 722 per level

// A filled white disc at the cell's centre: outline, then a flood inside it.
void pinta_disco(int x, int y, int radio) {
  pc::setcolor(15);
  pc::circle(x + 10, y + 10, radio);
  pc::setfillstyle(pc::SOLID_FILL, 15);
  pc::floodfill(x + 10, y + 10, 15);
}

// The dot or power dot of a cell; nothing for walls and empty cells.
void pinta_coco(int x, int y, CELDA cas) {
  if (cas == COCO) pinta_disco(x, y, 2);
  else if (cas == SUPERCOCO) pinta_disco(x, y, 4);
}

}  // namespace

CELDA celda_o_nada(const MAPA& map, int fila, int columna) {
  if (!en_la_cuadricula(fila, columna)) return NADA;
  return map[fila][columna];
}

namespace {

void inicializa_textura(BITMAP_TEX& p) {
  for (auto& fila : p)
    for (auto& v : fila) v = 0;
}

}  // namespace

void carga_textura(BITMAP_TEX& b, const char* nf, int indice) {
  inicializa_textura(b);
  if (indice < 0) return;
  pc::ARCHIVO* f = pc::abre_archivo(nf);
  if (!f) return;
  // Read into a byte buffer and assemble the 16-bit values: the file is
  // little-endian whatever the machine; a short record keeps its zeros.
  unsigned char datos[BYTES_TEXTURA] = {};
  if (pc::situa_archivo(f, static_cast<long>(indice) * BYTES_TEXTURA)) {
    std::size_t leidos = pc::lee_archivo(f, datos, sizeof datos);
    if (leidos == sizeof datos) {
      for (int i = 0; i < 19; ++i)
        for (int j = 0; j < 19; ++j) {
          const int k = 2 * (19 * i + j);
          b[i][j] = static_cast<std::int16_t>(datos[k] | (datos[k + 1] << 8));
        }
    }
  }
  pc::cierra_archivo(f);
}

void dibuja_textura(int x, int y, const BITMAP_TEX& bm) {
  for (int i = 0; i < 19; ++i)
    for (int j = 0; j < 19; ++j) pc::putpixel(x + j + 2, y + i + 2, bm[i][j]);
}

int presenta_pantalla(const MAPA& map, int fase) {
  int cocos = 0;
  BITMAP_TEX textura;
  carga_textura(textura, "zumbel1.dat", fase);
  limpia_pantalla();
  for (int r = 0; r < FILAS_MAPA; ++r)
    for (int c = 0; c < COLUMNAS_MAPA; ++c) {
      const int x = c * LADO_CASILLA, y = r * LADO_CASILLA;
      switch (map[r][c]) {
        case COCO:
        case SUPERCOCO:
          pinta_coco(x, y, map[r][c]);
          ++cocos;
          break;
        case MURO: dibuja_textura(x, y, textura); break;
        default: break;
      }
    }
  return cocos;
}

void refresca_cocos(const MAPA& map) {
  for (int r = 0; r < FILAS_MAPA; ++r)
    for (int c = 0; c < COLUMNAS_MAPA; ++c) pinta_coco(c * LADO_CASILLA, r * LADO_CASILLA, map[r][c]);
}

void borra_casilla(COORDENADAS c) {
  pc::setcolor(0);
  for (int k = 1; k <= 20; ++k) pc::line(c.x + 1, c.y + k, c.x + 21, c.y + k);
}

void pinta_casilla(COORDENADAS c, CELDA cas) { pinta_coco(c.x, c.y, cas); }

void actualiza_casilla(COORDENADAS coor, CURSOR dir, CELDA inicial, CELDA final) {
  borra_casilla(coor);
  if (!es_direccion(dir)) return;  // standing still: the own cell stays blank
  const COORDENADAS siguiente = vecina(coor, dir);
  borra_casilla(siguiente);
  pinta_casilla(coor, inicial);
  pinta_casilla(siguiente, final);
}

}  // namespace zumbel
