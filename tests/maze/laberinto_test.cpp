// The whole maze drawn at the start of a level: walls with the level's
// texture, dots and power dots, and the dots drawn again after a life.
#include <fstream>
#include <set>
#include <utility>

#include "maze/apoyo_laberinto.h"
#include "maze/pantalla.h"

namespace prueba_laberinto {
namespace {

using namespace zumbel;

// The colour of texture pixel [i][j] of record n in the test file: every
// pixel and every record different from its neighbours.
int color_textura(int n, int i, int j) { return (i * 19 + j + n) % 16; }

void escribe_texturas(int registros, int bytes_sobrantes = 0) {
  std::ofstream f("zumbel1.dat", std::ios::binary);
  for (int n = 0; n < registros; ++n)
    for (int i = 0; i < 19; ++i)
      for (int j = 0; j < 19; ++j) {
        const char v[2] = {static_cast<char>(color_textura(n, i, j)), 0};
        f.write(v, 2);
      }
  for (int k = 0; k < bytes_sobrantes; ++k) f.put(7);
}

struct CASILLA {
  int columna, fila;
  CELDA que;
};

// An empty map with a few walls (one in each corner of the grid), three
// dots and two power dots.
const std::vector<CASILLA> PEQUENO = {{0, 0, MURO}, {31, 0, MURO},  {0, 18, MURO},     {31, 18, MURO},
                                      {5, 4, MURO}, {6, 4, MURO},   {5, 5, MURO},      {7, 7, COCO},
                                      {8, 7, COCO}, {20, 10, COCO}, {6, 5, SUPERCOCO}, {30, 17, SUPERCOCO}};

void rellena(MAPA& map, const std::vector<CASILLA>& casillas) {
  for (auto& fila : map)
    for (auto& c : fila) c = NADA;
  for (const CASILLA& c : casillas) map[c.fila][c.columna] = c.que;
}

// Checks the screen against the map: each wall's square of texture (all
// black when `con_textura` is false), each dot's disc, black elsewhere.
void comprueba_laberinto(const std::vector<CASILLA>& casillas, int fase, bool con_textura) {
  std::set<std::pair<int, int>> explicados;
  for (const CASILLA& c : casillas) {
    const int x = 20 * c.columna, y = 20 * c.fila;
    if (c.que == MURO) {
      for (int i = 0; i < 19; ++i)
        for (int j = 0; j < 19; ++j) {
          if (x + 2 + j >= ANCHO || y + 2 + i >= ALTO) continue;
          ASSERT_EQ(pc::prueba::pixel16(x + 2 + j, y + 2 + i), con_textura ? color_textura(fase, i, j) : 0)
              << "wall at " << c.columna << "," << c.fila << " pixel " << i << "," << j;
          explicados.insert({x + 2 + j, y + 2 + i});
        }
    } else {
      const int radio = c.que == COCO ? 2 : 4;
      comprueba_disco(x + 10, y + 10, radio);
      for (int dy = -radio; dy <= radio; ++dy)
        for (int dx = -radio; dx <= radio; ++dx) explicados.insert({x + 10 + dx, y + 10 + dy});
    }
  }
  for (int y = 0; y < ALTO; ++y)
    for (int x = 0; x < ANCHO; ++x)
      if (!explicados.count({x, y})) { ASSERT_EQ(pc::prueba::pixel16(x, y), 0) << x << "," << y << " should be black"; }
}

TEST_F(DIBUJO_LABERINTO, TheMazeShowsWallsInTheLevelsTextureDotsAndPowerDots) {
  escribe_texturas(NUM_FASES);
  MAPA map;
  rellena(map, PEQUENO);
  for (int fase : {0, 3, 19}) {
    SCOPED_TRACE(::testing::Message() << "level " << fase);
    pinta_fondo(4);  // whatever was on the screen before goes
    EXPECT_EQ(presenta_pantalla(map, fase), 5);
    comprueba_laberinto(PEQUENO, fase, true);
  }
}

TEST_F(DIBUJO_LABERINTO, WithoutItsTextureAWallIsBlackAndTheDotsStillCount) {
  struct CASO {
    const char* que;
    int registros, sobrantes;
  };
  for (const CASO& c : {CASO{"no texture file", -1, 0}, CASO{"the file ends before the record", 5, 0},
                        CASO{"the record is cut short", 7, 500}}) {
    SCOPED_TRACE(c.que);
    fs::remove("zumbel1.dat");
    if (c.registros >= 0) escribe_texturas(c.registros, c.sobrantes);
    MAPA map;
    rellena(map, PEQUENO);
    pinta_fondo(4);
    EXPECT_EQ(presenta_pantalla(map, 7), 5);
    comprueba_laberinto(PEQUENO, 7, false);
  }
}

TEST_F(DIBUJO_LABERINTO, AMapWithoutDotsDrawsOnlyItsWalls) {
  escribe_texturas(NUM_FASES);
  std::vector<CASILLA> solo_muros;
  for (const CASILLA& c : PEQUENO)
    if (c.que == MURO) solo_muros.push_back(c);
  MAPA map;
  rellena(map, solo_muros);
  EXPECT_EQ(presenta_pantalla(map, 1), 0);
  comprueba_laberinto(solo_muros, 1, true);
  // A wall texture all of one colour is one opaque 19 x 19 square per wall.
  BITMAP_TEX blanca;
  for (auto& fila : blanca)
    for (auto& v : fila) v = 15;
  pc::cleardevice();
  dibuja_textura(100, 60, blanca);
  int blancos = 0;
  for (int y = 0; y < ALTO; ++y)
    for (int x = 0; x < ANCHO; ++x) {
      const bool dentro = x >= 102 && x <= 120 && y >= 62 && y <= 80;
      EXPECT_EQ(pc::prueba::pixel16(x, y), dentro ? 15 : 0) << x << "," << y;
      blancos += pc::prueba::pixel16(x, y) == 15;
    }
  EXPECT_EQ(blancos, 19 * 19);
}

TEST_F(DIBUJO_LABERINTO, ATextureIsReadFromItsRecordWithColourZeroKept) {
  escribe_texturas(NUM_FASES);
  BITMAP_TEX t;
  for (auto& fila : t)
    for (auto& v : fila) v = 9;
  carga_textura(t, "zumbel1.dat", 19);
  for (int i = 0; i < 19; ++i)
    for (int j = 0; j < 19; ++j) ASSERT_EQ(t[i][j], color_textura(19, i, j)) << i << "," << j;
  // Opaque: the black pixels of the texture blacken what was below.
  pinta_fondo(4);
  dibuja_textura(200, 200, t);
  for (int i = 0; i < 19; ++i)
    for (int j = 0; j < 19; ++j) ASSERT_EQ(pc::prueba::pixel16(202 + j, 202 + i), color_textura(19, i, j));
  EXPECT_EQ(pc::prueba::pixel16(201, 201), 4);
  EXPECT_EQ(pc::prueba::pixel16(221, 221), 4);
  // A missing file or a record that is not there leaves it all black.
  for (int registro : {20, 1000, -1}) {
    carga_textura(t, "zumbel1.dat", registro);
    for (auto& fila : t)
      for (auto v : fila) ASSERT_EQ(v, 0) << registro;
  }
  carga_textura(t, "no_such_file.dat", 0);
  for (auto& fila : t)
    for (auto v : fila) ASSERT_EQ(v, 0);
}

TEST_F(DIBUJO_LABERINTO, AfterALifeTheDotsAreDrawnAgainOverTheScreenAndNothingElse) {
  escribe_texturas(NUM_FASES);
  MAPA map;
  rellena(map, PEQUENO);
  presenta_pantalla(map, 2);
  // Two dots were eaten; the figures blackened some cells.
  map[7][8] = NADA;
  map[17][30] = NADA;
  pc::setcolor(0);
  for (int y = 140; y <= 160; ++y) pc::line(141, y, 181, y);
  pc::putpixel(400, 400, 12);  // something of someone else's on the screen
  const auto antes = foto();
  refresca_cocos(map);
  const auto despues = foto();
  comprueba_disco(150, 150, 2);
  for (int y = 0; y < ALTO; ++y)
    for (int x = 0; x < ANCHO; ++x) {
      const bool en_cocos = std::abs(x - 150) <= 2 && std::abs(y - 150) <= 2;
      if (!en_cocos) { ASSERT_EQ(despues[y * ANCHO + x], antes[y * ANCHO + x]) << x << "," << y; }
    }
}

}  // namespace
}  // namespace prueba_laberinto
