// The twenty levels of data/zumbel0.dat meet what the game relies on
// without checking: closed mazes, open start cells, every dot reachable.
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "apoyo.h"
#include "tipos.h"

namespace {

using namespace prueba_datos;

// Decodes level records from the data file into grids of cells and judges each grid with one
// checker, which returns an empty string or the first fault it meets. The checker is tested too: a
// small sound level must pass, and copies of it spoiled in one way must give the expected message.
// The same checker then judges the twenty real records, whose bytes are read once and shared. The
// tests that slice the file assert its size beforehand, because the decoding does no bounds
// checks.
constexpr int FILAS = zumbel::FILAS_MAPA;
constexpr int COLUMNAS = zumbel::COLUMNAS_MAPA;
constexpr int BYTES_NIVEL = FILAS * COLUMNAS * 2;

// One level record as 16-bit signed cells, [row][column].
using CELDAS = std::array<std::array<int, COLUMNAS>, FILAS>;

CELDAS celdas_de(const std::vector<unsigned char>& fichero, int nivel) {
  CELDAS c{};
  const std::size_t base = static_cast<std::size_t>(nivel) * BYTES_NIVEL;
  for (int r = 0; r < FILAS; ++r)
    for (int k = 0; k < COLUMNAS; ++k) {
      // A row takes 64 bytes, two for each of 32 columns, so level 0, row 2, column 3 starts at
      // byte 128 + 6 = 134.
      const std::size_t i = base + 64 * r + 2 * k;
      // Low byte first. The cast to 16 bits restores the sign: FF FF joins to 65535 and becomes
      // -1, which the range check can then report.
      c[r][k] = static_cast<std::int16_t>(fichero[i] | (fichero[i + 1] << 8));
    }
  return c;
}

std::string en(int c, int r) { return "columna " + std::to_string(c) + ", fila " + std::to_string(r); }

// Empty when the level is playable; otherwise what is wrong and where.
std::string fallo_del_nivel(const CELDAS& m) {
  for (int r = 0; r < FILAS; ++r)
    for (int c = 0; c < COLUMNAS; ++c)
      if (m[r][c] < zumbel::COCO || m[r][c] > zumbel::SUPERCOCO)
        return "valor " + std::to_string(m[r][c]) + " en " + en(c, r);
  // Positions here are {column, row} but the grid is [row][column], hence the swapped indices
  // below.
  const int inicio[2] = {16, 12};
  const int fantasmas[4][2] = {{14, 10}, {17, 10}, {14, 8}, {17, 8}};
  if (m[inicio[1]][inicio[0]] != zumbel::NADA) return "la salida del jugador no está vacía, " + en(16, 12);
  for (const auto& f : fantasmas)
    if (m[f[1]][f[0]] == zumbel::MURO) return "salida de fantasma tapada en " + en(f[0], f[1]);

  bool visto[FILAS][COLUMNAS] = {};
  std::deque<std::array<int, 2>> cola{{inicio[0], inicio[1]}};
  visto[inicio[1]][inicio[0]] = true;
  while (!cola.empty()) {
    // Copies the cell out, so c and r stay valid after the pop.
    const auto [c, r] = cola.front();
    cola.pop_front();
    // Must come before the neighbours are read: a cell on the edge would index outside the grid.
    // Border walls never enter the queue, so only an open edge cell that the player can reach ends
    // here.
    if (r == 0 || r == FILAS - 1 || c == 0 || c == COLUMNAS - 1) return "abierto hasta el borde en " + en(c, r);
    const int pasos[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    for (const auto& p : pasos) {
      const int cc = c + p[0], rr = r + p[1];
      // Marking a cell when it is queued, not when it is taken out, keeps it from being queued
      // twice by two neighbours.
      if (!visto[rr][cc] && m[rr][cc] != zumbel::MURO) {
        visto[rr][cc] = true;
        cola.push_back({cc, rr});
      }
    }
  }
  for (const auto& f : fantasmas)
    if (!visto[f[1]][f[0]]) return "salida de fantasma sin camino al jugador en " + en(f[0], f[1]);
  int cocos = 0;
  for (int r = 0; r < FILAS; ++r)
    for (int c = 0; c < COLUMNAS; ++c)
      if (m[r][c] == zumbel::COCO || m[r][c] == zumbel::SUPERCOCO) {
        if (!visto[r][c]) return "coco inalcanzable en " + en(c, r);
        ++cocos;
      }
  // With no dots at all the reachability loop passes trivially, so an empty maze needs its own
  // answer.
  if (cocos == 0) return "sin cocos";
  return "";
}

// ---- the checker catches what it is meant to catch -----------------------

// A small playable level: a wall border, dots inside, the start cells empty.
CELDAS nivel_de_prueba() {
  CELDAS m{};
  for (auto& fila : m) fila.fill(zumbel::COCO);
  for (int c = 0; c < COLUMNAS; ++c) m[0][c] = m[FILAS - 1][c] = zumbel::MURO;
  for (int r = 0; r < FILAS; ++r) m[r][0] = m[r][COLUMNAS - 1] = zumbel::MURO;
  // Only the player's start has to be empty. The ghosts' starts keep their dots, since the checker
  // rejects only walls there.
  m[12][16] = zumbel::NADA;
  return m;
}

struct DEFECTO {
  const char* nombre;
  std::function<void(CELDAS&)> estropea;
  const char* esperado;  // part of the checker's answer
};

class DefectoDeNivel : public ::testing::TestWithParam<DEFECTO> {};

TEST(ComprobadorDeNiveles, AcceptsTheSmallPlayableLevel) { EXPECT_EQ(fallo_del_nivel(nivel_de_prueba()), ""); }

TEST_P(DefectoDeNivel, IsFoundAndPlaced) {
  CELDAS m = nivel_de_prueba();
  GetParam().estropea(m);
  // A substring is enough, so a case can name just the place or just the fault. An accepted level
  // answers with an empty string and fails here.
  EXPECT_NE(fallo_del_nivel(m).find(GetParam().esperado), std::string::npos)
      << "answer: \"" << fallo_del_nivel(m) << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Defectos, DefectoDeNivel,
    ::testing::Values(
        DEFECTO{"BordeAbierto", [](CELDAS& m) { m[5][0] = zumbel::NADA; }, "abierto hasta el borde en columna 0, fila 5"},
        DEFECTO{"BordeInferiorConCoco", [](CELDAS& m) { m[18][9] = zumbel::COCO; },
                "abierto hasta el borde en columna 9, fila 18"},
        DEFECTO{"CocoEncerrado",
                [](CELDAS& m) {
                  for (int c = 3; c <= 7; ++c) m[2][c] = m[6][c] = zumbel::MURO;
                  for (int r = 2; r <= 6; ++r) m[r][3] = m[r][7] = zumbel::MURO;
                  // Clears the inside of the walled ring. The scan goes row by row, so a dot left
                  // at column 4, row 3 would be reported before the one at column 5, row 4.
                  for (int r = 3; r <= 5; ++r)
                    for (int c = 4; c <= 6; ++c) m[r][c] = zumbel::NADA;
                  m[4][5] = zumbel::SUPERCOCO;
                },
                "coco inalcanzable en columna 5, fila 4"},
        DEFECTO{"ValorDesconocido", [](CELDAS& m) { m[7][20] = 4; }, "valor 4 en columna 20, fila 7"},
        DEFECTO{"ValorNegativo", [](CELDAS& m) { m[3][3] = -1; }, "valor -1 en columna 3, fila 3"},
        DEFECTO{"JugadorSobreCoco", [](CELDAS& m) { m[12][16] = zumbel::COCO; }, "salida del jugador"},
        DEFECTO{"JugadorEmparedado", [](CELDAS& m) { m[12][16] = zumbel::MURO; }, "salida del jugador"},
        DEFECTO{"FantasmaEmparedado", [](CELDAS& m) { m[8][17] = zumbel::MURO; }, "columna 17, fila 8"},
        DEFECTO{"FantasmaAislado",
                [](CELDAS& m) {
                  // Four walls isolate the ghost's start at column 14, row 10, because the search
                  // never moves diagonally.
                  m[9][14] = m[11][14] = m[10][13] = m[10][15] = zumbel::MURO;
                  m[10][14] = zumbel::NADA;
                },
                "sin camino al jugador en columna 14, fila 10"},
        DEFECTO{"SinCocos",
                [](CELDAS& m) {
                  for (auto& fila : m)
                    for (int& c : fila)
                      if (c != zumbel::MURO) c = zumbel::NADA;
                },
                "sin cocos"}),
    [](const ::testing::TestParamInfo<DEFECTO>& i) { return std::string(i.param.nombre); });

// ---- the real levels -------------------------------------------------------

const std::vector<unsigned char>& fichero_de_niveles() {
  static const std::vector<unsigned char> bytes = lee_bytes(fuente("data/zumbel0.dat"));
  return bytes;
}

class NivelReal : public ::testing::TestWithParam<int> {};

TEST_P(NivelReal, IsPlayable) {
  // A fatal assertion: with a short file, decoding a later level would read past the end of the
  // vector.
  ASSERT_EQ(fichero_de_niveles().size(), 20u * BYTES_NIVEL);
  const int n = GetParam();
  EXPECT_EQ(fallo_del_nivel(celdas_de(fichero_de_niveles(), n)), "") << "nivel " << n;
}

// The upper bound is exclusive, so the levels are 0 to 19.
INSTANTIATE_TEST_SUITE_P(Veinte, NivelReal, ::testing::Range(0, 20));

// Twenty different mazes, and the power dots get scarcer as they get harder.
TEST(NivelesReales, AreAllDifferentAndPowerDotsThinOut) {
  ASSERT_EQ(fichero_de_niveles().size(), 20u * BYTES_NIVEL);
  std::set<std::vector<unsigned char>> distintos;
  // Higher than the 19 * 32 = 608 cells of a level, so level 0 passes the comparison whatever it
  // holds.
  int supercocos_antes = 1000;
  for (int n = 0; n < 20; ++n) {
    const auto inicio = fichero_de_niveles().begin() + static_cast<long>(n) * BYTES_NIVEL;
    // The insertion reports false when the set already holds the same bytes, which is how a
    // repeated maze shows up.
    EXPECT_TRUE(distintos.insert(std::vector<unsigned char>(inicio, inicio + BYTES_NIVEL)).second)
        << "nivel " << n << " repeats an earlier one";
    int supercocos = 0;
    for (const auto& fila : celdas_de(fichero_de_niveles(), n))
      for (int c : fila) supercocos += c == zumbel::SUPERCOCO;
    EXPECT_GE(supercocos, 1) << "nivel " << n;
    // Equal counts pass: 6, 6, 4 is accepted, 4, 6 is not.
    EXPECT_LE(supercocos, supercocos_antes) << "nivel " << n << " has more power dots than the level before";
    supercocos_antes = supercocos;
  }
}

}  // namespace
