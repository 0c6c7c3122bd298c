// The levels: the data tool's checker refuses each planted fault, naming
// the file and line; the real levels play well under the game's ghosts
// (the tool's play check), differ from one another and thin out their
// power dots.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "datos/apoyo_datos.h"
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

using FILAS_TEXTO = std::vector<std::string>;

// The readable sources, copied so a test can spoil them.
void copia_fuentes(const fs::path& destino) {
  const fs::path datos = fuente("data");
  for (const char* carpeta : {"niveles", "texturas", "fantasmas"})
    fs::copy(datos / carpeta, destino / carpeta, fs::copy_options::recursive);
  for (const char* fichero : {"hiscore.txt", "final.txt"}) fs::copy_file(datos / fichero, destino / fichero);
}

std::string une(const FILAS_TEXTO& filas) {
  std::string t;
  for (const std::string& f : filas) t += f + "\n";
  return t;
}

FILAS_TEXTO filas_de(const fs::path& fichero) {
  FILAS_TEXTO filas;
  std::string actual;
  for (char c : lee_fichero(fichero)) {
    if (c == '\n') {
      if (!actual.empty() && actual[0] != ';') filas.push_back(actual);
      actual.clear();
    } else {
      actual.push_back(c);
    }
  }
  return filas;
}

// ---- the tool's level checker ----------------------------------------------

// A small playable level with no comments (row r is line r + 1): a wall
// border, dots inside, the player's cell empty.
FILAS_TEXTO nivel_de_prueba() {
  FILAS_TEXTO m(FILAS, std::string(COLUMNAS, '.'));
  for (int c = 0; c < COLUMNAS; ++c) m[0][c] = m[FILAS - 1][c] = '#';
  for (int r = 0; r < FILAS; ++r) m[r][0] = m[r][COLUMNAS - 1] = '#';
  m[12][16] = ' ';
  return m;
}

struct DEFECTO {
  const char* nombre;
  std::function<void(FILAS_TEXTO&)> estropea;
  int linea;             // the line the tool names; 0 for the file alone
  const char* esperado;  // part of its message
};

// Level `n` of a copy of the sources replaced by `nivel`; runs the tool.
RESULTADO con_nivel(const CARPETA_TEMPORAL& t, int n, const FILAS_TEXTO& nivel, const std::string& orden,
                    const std::string& salida) {
  const fs::path fuentes = t.ruta / "fuentes";
  fs::create_directories(fuentes);
  copia_fuentes(fuentes);
  char nombre[32];
  std::snprintf(nombre, sizeof nombre, "nivel%02d.txt", n);
  escribe_fichero(fuentes / "niveles" / nombre, une(nivel));
  return ejecuta_herramienta(orden, fuentes, t.ruta / salida, t.ruta);
}

RESULTADO con_nivel0(const CARPETA_TEMPORAL& t, const FILAS_TEXTO& nivel, const std::string& orden = "datos",
                     const std::string& salida = "dat") {
  return con_nivel(t, 0, nivel, orden, salida);
}

TEST(COMPROBADOR_DE_NIVELES, AcceptsTheSmallPlayableLevel) {
  ASSERT_STRNE(ZUMBEL_HERRAMIENTA, "");
  CARPETA_TEMPORAL t("nivel_bueno");
  const RESULTADO r = con_nivel0(t, nivel_de_prueba());
  EXPECT_EQ(r.estado, 0) << r.error;
  EXPECT_EQ(lee_bytes(t.ruta / "dat" / "zumbel0.dat").size(), 20u * BYTES_NIVEL);
}

class DEFECTO_DE_NIVEL : public ::testing::TestWithParam<DEFECTO> {};

TEST_P(DEFECTO_DE_NIVEL, IsRefusedWithFileAndLine) {
  ASSERT_STRNE(ZUMBEL_HERRAMIENTA, "");
  const DEFECTO& d = GetParam();
  CARPETA_TEMPORAL t(std::string("defecto_") + d.nombre);
  FILAS_TEXTO m = nivel_de_prueba();
  d.estropea(m);
  const RESULTADO r = con_nivel0(t, m);
  EXPECT_EQ(r.estado, 1) << r.error;
  std::string donde = (t.ruta / "fuentes" / "niveles" / "nivel00.txt").string();
  donde += d.linea > 0 ? ":" + std::to_string(d.linea) + ": " : ": ";
  EXPECT_EQ(r.error.rfind(donde, 0), 0u) << "message: " << r.error << "expected it to start with: " << donde;
  EXPECT_NE(r.error.find(d.esperado), std::string::npos) << r.error;
  EXPECT_FALSE(fs::exists(t.ruta / "dat" / "zumbel0.dat"));
}

INSTANTIATE_TEST_SUITE_P(DEFECTOS, DEFECTO_DE_NIVEL,
                         ::testing::Values(DEFECTO{"OpenEdge", [](FILAS_TEXTO& m) { m[5][0] = ' '; }, 6,
                                                   "se llega al borde en columna 0, fila 5"},
                                           DEFECTO{"DotOnTheBottomEdge", [](FILAS_TEXTO& m) { m[18][9] = '.'; }, 19,
                                                   "se llega al borde en columna 9, fila 18"},
                                           DEFECTO{"DotShutIn",
                                                   [](FILAS_TEXTO& m) {
                                                     for (int c = 3; c <= 7; ++c) m[2][c] = m[6][c] = '#';
                                                     for (int r = 2; r <= 6; ++r) m[r][3] = m[r][7] = '#';
                                                     for (int r = 3; r <= 5; ++r)
                                                       for (int c = 4; c <= 6; ++c) m[r][c] = ' ';
                                                     m[4][5] = 'o';
                                                   },
                                                   5, "coco inalcanzable en columna 5, fila 4"},
                                           DEFECTO{"DotOnThePlayersStart", [](FILAS_TEXTO& m) { m[12][16] = '.'; }, 13,
                                                   "salida del jugador"},
                                           DEFECTO{"WallOnThePlayersStart", [](FILAS_TEXTO& m) { m[12][16] = '#'; }, 13,
                                                   "salida del jugador"},
                                           DEFECTO{"WallOnAGhostsStart", [](FILAS_TEXTO& m) { m[8][17] = '#'; }, 9,
                                                   "salida de un fantasma (columna 17, fila 8) es muro"},
                                           DEFECTO{"GhostCutOffFromThePlayer",
                                                   [](FILAS_TEXTO& m) {
                                                     m[9][14] = m[11][14] = m[10][13] = m[10][15] = '#';
                                                     m[10][14] = ' ';
                                                   },
                                                   11, "(columna 14, fila 10) no comunica con el jugador"},
                                           DEFECTO{"NoDots",
                                                   [](FILAS_TEXTO& m) {
                                                     for (auto& fila : m)
                                                       for (char& c : fila)
                                                         if (c != '#') c = ' ';
                                                   },
                                                   0, "ningún coco"}),
                         [](const ::testing::TestParamInfo<DEFECTO>& i) { return std::string(i.param.nombre); });

// ---- the play check ----------------------------------------------------------

TEST(CHEQUEO_DE_JUEGO, TheRealLevelsPassAndTheTableInTheDocsIsTheirs) {
  ASSERT_STRNE(ZUMBEL_HERRAMIENTA, "");
  CARPETA_TEMPORAL t("partidas");
  const RESULTADO r = ejecuta_herramienta("partidas", fuente("data"), t.ruta / "tabla.md", t.ruta);
  EXPECT_EQ(r.estado, 0) << r.error;
  EXPECT_EQ(r.error, "");
  const std::string tabla = lee_fichero(t.ruta / "tabla.md");
  ASSERT_NE(tabla.find("| 19 |"), std::string::npos) << tabla;
  EXPECT_NE(lee_fichero(fuente("docs/DATOS.md")).find(tabla), std::string::npos)
      << "docs/DATOS.md does not show the table the levels give now:\n"
      << tabla;
}

// Level 0's pen rebuilt around the ghosts' starts: walls round columns 13
// to 18, rows 7 to 11, inside open, with the door cells given.
FILAS_TEXTO nivel0_con_puertas(const std::vector<std::pair<int, int>>& puertas) {
  FILAS_TEXTO m = filas_de(fuente("data/niveles/nivel00.txt"));
  for (int r = 7; r <= 11; ++r)
    for (int c = 13; c <= 18; ++c) m[r][c] = (r == 7 || r == 11 || c == 13 || c == 18) ? '#' : ' ';
  for (auto [c, r] : puertas) m[r][c] = ' ';
  return m;
}

// Level 0's maze with the pen (rows 6-12, columns 12-19) of another level.
FILAS_TEXTO nivel0_con_corral_de(const char* nivel) {
  FILAS_TEXTO m = filas_de(fuente("data/niveles/nivel00.txt"));
  const FILAS_TEXTO corral = filas_de(fuente(std::string("data/niveles/") + nivel + ".txt"));
  for (int r = 6; r <= 12; ++r) m[r].replace(12, 8, corral[r], 12, 8);
  return m;
}

struct FALTA {
  const char* nombre;
  std::function<FILAS_TEXTO()> nivel0;  // the level planted
  const char* esperado;
  int nivel = 0;  // where it is planted
};

class FALTA_DE_JUEGO : public ::testing::TestWithParam<FALTA> {};

TEST_P(FALTA_DE_JUEGO, IsFoundAndNamed) {
  ASSERT_STRNE(ZUMBEL_HERRAMIENTA, "");
  const FALTA& f = GetParam();
  CARPETA_TEMPORAL t(std::string("falta_") + f.nombre);
  const RESULTADO r = con_nivel(t, f.nivel, f.nivel0(), "partidas", "tabla.md");
  EXPECT_EQ(r.estado, 1) << r.error;
  const std::string quien = (t.ruta / "fuentes" / "niveles").string() + "/" + f.esperado;
  EXPECT_NE(r.error.find(quien), std::string::npos) << r.error;
}

INSTANTIATE_TEST_SUITE_P(FALTAS, FALTA_DE_JUEGO,
                         ::testing::Values(
                             // Doors on top with the player below: the chase keeps the ghosts in.
                             FALTA{"DoorsOnTop",
                                   [] {
                                     return nivel0_con_puertas({{15, 7}, {16, 7}});
                                   },
                                   "nivel00: un fantasma tarda 400 pasos en salir del corral"},
                             // Doors right above the player: a respawned player is caught at once.
                             FALTA{"DoorsBesideThePlayer",
                                   [] {
                                     return nivel0_con_puertas({{15, 11}, {16, 11}});
                                   },
                                   "nivel00: un fantasma alcanza al jugador quieto en el paso 4"},
                             // The last level's pen, its door wide open beside the player's
                             // start, in the first level's maze: too tight for an early level.
                             FALTA{"TightPenOnAnEarlyLevel", [] { return nivel0_con_corral_de("nivel19"); },
                                   "nivel00: un fantasma alcanza al jugador quieto a los"},
                             // The last level's pen on the first level: level 1 is then easier.
                             FALTA{"HardestLevelFirst", [] { return filas_de(fuente("data/niveles/nivel19.txt")); },
                                   "nivel01: el último fantasma sale más tarde"},
                             // Level 1's pen in level 0's maze, whose long corridors break the
                             // chase: the same pen, but the touring player lives longer.
                             FALTA{"EasierMazeAfter", [] { return nivel0_con_corral_de("nivel01"); },
                                   "nivel01: el jugador en ruta dura", 1},
                             // Level 1 twice: the two play alike.
                             FALTA{"TwoLevelsAlike", [] { return filas_de(fuente("data/niveles/nivel01.txt")); },
                                   "nivel01: mide lo mismo que el nivel 00"}),
                         [](const ::testing::TestParamInfo<FALTA>& i) { return std::string(i.param.nombre); });

// ---- the real levels, as committed -----------------------------------------

const std::vector<unsigned char>& fichero_de_niveles() {
  static const std::vector<unsigned char> bytes = lee_bytes(fuente("data/zumbel0.dat"));
  return bytes;
}

int celda(int nivel, int r, int c) {
  const std::size_t i = static_cast<std::size_t>(nivel) * BYTES_NIVEL + 64 * r + 2 * c;
  return static_cast<std::int16_t>(fichero_de_niveles()[i] | (fichero_de_niveles()[i + 1] << 8));
}

// Every maze its own: any two levels differ in at least 60 of their 608
// cells; and the power dots get scarcer as the levels get harder.
TEST(NIVELES_REALES, DifferWidelyAndPowerDotsThinOut) {
  ASSERT_EQ(fichero_de_niveles().size(), 20u * BYTES_NIVEL);
  for (int a = 0; a < 20; ++a)
    for (int b = a + 1; b < 20; ++b) {
      int distintas = 0;
      for (int r = 0; r < FILAS; ++r)
        for (int c = 0; c < COLUMNAS; ++c) distintas += celda(a, r, c) != celda(b, r, c);
      EXPECT_GE(distintas, 60) << "levels " << a << " and " << b;
    }
  int supercocos_antes = 1000;
  for (int n = 0; n < 20; ++n) {
    int supercocos = 0;
    for (int r = 0; r < FILAS; ++r)
      for (int c = 0; c < COLUMNAS; ++c) supercocos += celda(n, r, c) == zumbel::SUPERCOCO;
    EXPECT_GE(supercocos, 1) << "nivel " << n;
    EXPECT_LE(supercocos, supercocos_antes) << "nivel " << n << " has more power dots than the level before";
    supercocos_antes = supercocos;
  }
}

}  // namespace
