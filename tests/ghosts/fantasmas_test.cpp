// The ghost pictures: which records a level gets, the scared one, the
// picture on the screen, and the load error.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "apoyo/carpeta_propia.h"
#include "azar_guion.h"
#include "ghosts/fantasmas.h"
#include "platform/azar.h"
#include "platform/graficos.h"
#include "platform/plataforma.h"
#include "platform/sin_pantalla.h"
#include "platform/video.h"

namespace {

namespace fs = std::filesystem;
using namespace zumbel;

constexpr int BYTES_FANTASMA = 648;

// Pixel (i, j) of record r in the fixture file: every record differs from
// every other in every pixel, and colour 0 appears in each.
int color_fixture(int r, int i, int j) { return (r * 5 + i * 3 + j) % 16; }

struct FANTASMAS : ::testing::Test {
  void SetUp() override {
    carpeta.entra("fantasmas");
    pc::arrancar(pc::SALIDA::SIN_PANTALLA);
  }
  void TearDown() override { carpeta.sal(); }

  // The first `largo` bytes of a ten-record file (plus one spare record).
  static void escribe_fichero(std::size_t largo) {
    std::vector<unsigned char> datos(11 * BYTES_FANTASMA);
    for (int r = 0; r < 11; ++r)
      for (int i = 0; i < 18; ++i)
        for (int j = 0; j < 18; ++j) {
          int k = r * BYTES_FANTASMA + 2 * (18 * i + j);
          datos[k] = static_cast<unsigned char>(color_fixture(r, i, j));
          datos[k + 1] = 0;
        }
    datos.resize(largo);
    escribe_bytes("zumbel2.dat", datos);
  }

  CARPETA_PROPIA carpeta;
};

// Which fixture record a loaded picture is, or -1 when it is none whole.
int registro_de(const BITMAP_FANTASMA& b) {
  for (int r = 0; r < 11; ++r) {
    bool igual = true;
    for (int i = 0; i < 18 && igual; ++i)
      for (int j = 0; j < 18 && igual; ++j) igual = b[i][j] == color_fixture(r, i, j);
    if (igual) return r;
  }
  return -1;
}

TEST(GENERADOR, TheTestsModelGivesTheGeneratorsValues) {
  pc::arrancar(pc::SALIDA::SIN_PANTALLA);
  for (unsigned semilla : {0u, 1u, 12345u, 0xFFFFFFFFu}) {
    pc::srand(semilla);
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(pc::rand(), guion::tirada(semilla, n)) << semilla;
  }
}

TEST_F(FANTASMAS, RepeatedDrawsAreRedrawnAndTheScaredGhostComesLast) {
  escribe_fichero(10 * BYTES_FANTASMA);
  std::vector<guion::RANGO> rangos;
  for (int a : {3, 3, 5, 5, 7, 7, 1}) rangos.push_back(guion::da(9, a));
  unsigned semilla = guion::semilla_para(rangos);
  pc::srand(semilla);
  VECT_BITMAP vbf{};
  carga_fantasmas(vbf);
  EXPECT_EQ(registro_de(vbf[0]), 3);
  EXPECT_EQ(registro_de(vbf[1]), 5);
  EXPECT_EQ(registro_de(vbf[2]), 7);
  EXPECT_EQ(registro_de(vbf[3]), 1);
  EXPECT_EQ(registro_de(vbf[4]), 9);
  // Seven draws and no more: the next value is the generator's eighth.
  EXPECT_EQ(pc::rand(), guion::tirada(semilla, 8));
}

TEST_F(FANTASMAS, AnySeedGivesFourDifferentGhostsOfTheNine) {
  escribe_fichero(11 * BYTES_FANTASMA);  // a longer file: the spare record is never taken
  std::set<int> vistos;
  for (unsigned semilla = 0; semilla < 200; ++semilla) {
    pc::srand(semilla * 2654435761u);
    VECT_BITMAP vbf{};
    carga_fantasmas(vbf);
    std::set<int> registros;
    for (int n = 0; n < 4; ++n) {
      int r = registro_de(vbf[n]);
      EXPECT_TRUE(r >= 0 && r <= 8) << "seed " << semilla << " ghost " << n << " record " << r;
      registros.insert(r);
      vistos.insert(r);
    }
    EXPECT_EQ(registros.size(), 4u) << semilla;
    EXPECT_EQ(registro_de(vbf[4]), 9) << semilla;
  }
  EXPECT_EQ(vistos.size(), 9u);  // every one of the nine turns up
}

TEST(ESTA_DENTRO, AnswersAndFillsTheFirstFreeSlot) {
  struct CASO {
    int antes[4];
    int n;
    LOGICO respuesta;
    int despues[4];
  } casos[] = {
      {{4, -1, -1, -1}, 4, CIERTO, {4, -1, -1, -1}},
      {{4, -1, -1, -1}, 6, FALSO, {4, 6, -1, -1}},
      {{-1, -1, -1, -1}, 0, FALSO, {0, -1, -1, -1}},
      {{2, 8, 0, -1}, 0, CIERTO, {2, 8, 0, -1}},
      {{2, 8, 0, -1}, 5, FALSO, {2, 8, 0, 5}},
      {{2, 8, 0, 5}, 7, FALSO, {2, 8, 0, 5}},  // no free slot: nothing written
  };
  for (auto& c : casos) {
    int v[4] = {c.antes[0], c.antes[1], c.antes[2], c.antes[3]};
    EXPECT_EQ(esta_dentro(v, c.n), c.respuesta) << c.n;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(v[i], c.despues[i]) << "n " << c.n << " slot " << i;
  }
}

// Paints a light-blue background over the area round the picture, draws
// it, and compares every pixel of the area.
void comprueba_dibujo(const BITMAP_FANTASMA& b) {
  pc::arrancar(pc::SALIDA::SIN_PANTALLA);
  int modo = pc::VGAHI, controlador = pc::VGA;
  pc::initgraph(&controlador, &modo, "");
  for (int y = 50; y < 92; ++y)
    for (int x = 90; x < 132; ++x) pc::putpixel(x, y, 9);
  dibuja_fantasma(102, 62, b);
  for (int y = 50; y < 92; ++y)
    for (int x = 90; x < 132; ++x) {
      bool dentro = x >= 102 && x <= 119 && y >= 62 && y <= 79;
      int esperado = dentro ? b[y - 62][x - 102] : 9;
      ASSERT_EQ(pc::prueba::pixel16(x, y), esperado) << x << "," << y;
    }
}

TEST(DIBUJA_FANTASMA, WritesExactlyItsSquareColourZeroIncluded) {
  BITMAP_FANTASMA b;
  for (int i = 0; i < 18; ++i)
    for (int j = 0; j < 18; ++j) b[i][j] = static_cast<std::int16_t>(color_fixture(4, i, j));
  comprueba_dibujo(b);
  BITMAP_FANTASMA negro{};
  comprueba_dibujo(negro);
}

// Runs the load in a child; its standard output goes to standard error
// for the death test to read, followed by the video mode it left.
void carga_en_hijo() {
  dup2(STDERR_FILENO, STDOUT_FILENO);
  int modo = pc::VGAHI, controlador = pc::VGA;
  pc::initgraph(&controlador, &modo, "");
  std::atexit([] { std::fprintf(stderr, "|modo %d", pc::prueba::modo()); });
  VECT_BITMAP vbf;
  carga_fantasmas(vbf);
  std::exit(0);
}

TEST_F(FANTASMAS, MissingOrShortFileLeavesGraphicsAndExitsWithOne) {
  const std::string esperado =
      "^\nError en apertura de archivo de fantasmas\\|modo " + std::to_string(pc::MODO_TEXTO) + "$";
  struct CASO {
    const char* nombre;
    long largo;  // -1: no file
  } casos[] = {{"missing", -1}, {"empty", 0}, {"one picture", BYTES_FANTASMA}, {"a byte short", 6479}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    fs::remove("zumbel2.dat");
    if (c.largo >= 0) escribe_fichero(static_cast<std::size_t>(c.largo));
    EXPECT_EXIT(carga_en_hijo(), ::testing::ExitedWithCode(1), esperado);
  }
  escribe_fichero(6480);  // exactly the ten records loads
  EXPECT_EXIT(carga_en_hijo(), ::testing::ExitedWithCode(0), "\\|modo " + std::to_string(pc::MODO_VGA16) + "$");
}

}  // namespace
