// The hall of fame: ranking a score, entering a name, showing the table,
// and its file.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "apoyo.h"
#include "platform/teclado.h"
#include "ui/hiscore.h"

namespace {

using namespace apoyo;
using namespace zumbel;
namespace fs = std::filesystem;

using SALON_DE_LA_FAMA = PANTALLA;

void pon(HISCORE& h, const char* nombre, std::int32_t puntos) {
  std::memset(h.nombre, 0, sizeof h.nombre);
  std::strncpy(h.nombre, nombre, sizeof h.nombre);
  h.puntos = puntos;
}

// Ten entries, 1000 down to 100, named AAAAA to JJJJJ.
void tabla_de_prueba(VECT_HISCORE& v) {
  for (int i = 0; i < 10; ++i) {
    char nombre[6];
    std::memset(nombre, 'A' + i, 5);
    nombre[5] = '\0';
    pon(v[i], nombre, 1000 - 100 * i);
  }
}

std::string nombre_de(const HISCORE& h) { return std::string(h.nombre, strnlen(h.nombre, sizeof h.nombre)); }

struct RANGO {
  const char* caso;
  bool ceros;  // a table made of 100 zero bytes
  long puntos;
  int puesto;  // -1: does not enter
};

TEST_F(SALON_DE_LA_FAMA, ANewScoreGoesAboveEveryEqualOneAndPushesTheRestDown) {
  const RANGO casos[] = {
      {"equal to entry 3", false, 700, 3}, {"below entry 9", false, 99, -1}, {"equal to entry 9", false, 100, 9},
      {"above all", false, 5000, 0},       {"all zeros, 0", true, 0, 0},     {"all zeros, 50", true, 50, 0},
  };
  for (const RANGO& k : casos) {
    SCOPED_TRACE(k.caso);
    VECT_HISCORE v, antes;
    if (k.ceros) std::memset(v, 0, sizeof v);
    else tabla_de_prueba(v);
    std::memcpy(antes, v, sizeof v);
    pc::cleardevice();
    pc::prueba::teclea("PEPE1");
    LOGICO entra = actualiza_hiscore(v, k.puntos);
    if (k.puesto < 0) {
      EXPECT_EQ(entra, FALSO);
      EXPECT_EQ(std::memcmp(v, antes, sizeof v), 0);
      EXPECT_TRUE(pantalla_negra());  // nothing shown
      EXPECT_EQ(pc::getch(), 'P');    // and no key read
      pc::vacia_teclado();
      continue;
    }
    EXPECT_EQ(entra, CIERTO);
    EXPECT_FALSE(pc::kbhit());
    for (int i = 0; i < 10; ++i) {
      const HISCORE& e = i < k.puesto    ? antes[i]
                         : i == k.puesto ? HISCORE{"PEPE1", static_cast<std::int32_t>(k.puntos)}
                                         : antes[i - 1];
      EXPECT_EQ(nombre_de(v[i]), nombre_de(e)) << i;
      EXPECT_EQ(v[i].puntos, e.puntos) << i;
    }
  }
}

TEST_F(SALON_DE_LA_FAMA, NameEntryStoresTheFirstFiveCodesWhateverTheyAre) {
  struct CASO {
    const char* caso;
    std::vector<int> teclas;  // 0 then a scan code is an extended key
    char esperado[6];
  };
  const CASO casos[] = {
      {"letters", {'L', 'o', 'l', 'a', '5'}, {'L', 'o', 'l', 'a', '5', 0}},
      {"an arrow", {'A', 0, pc::TECLA_ARRIBA, 'B', 'C'}, {'A', 0, pc::TECLA_ARRIBA, 'B', 'C', 0}},
      {"Enter, Esc and Backspace", {13, 27, 8, 'x', 'y'}, {13, 27, 8, 'x', 'y', 0}},
  };
  for (const CASO& k : casos) {
    SCOPED_TRACE(k.caso);
    for (std::size_t i = 0; i < k.teclas.size(); ++i) {
      if (k.teclas[i] == 0) pc::prueba::tecla_extendida(k.teclas[++i]);
      else pc::prueba::tecla(k.teclas[i]);
    }
    pc::prueba::tecla('z');  // one more, left for whoever reads next
    mira_esperas();
    char nombre[6];
    std::memset(nombre, '#', sizeof nombre);
    lee_nombre(nombre);
    EXPECT_EQ(std::memcmp(nombre, k.esperado, 6), 0);
    EXPECT_EQ(pc::getch(), 'z');
    ASSERT_EQ(esperas().size(), 1u);
    EXPECT_EQ(esperas()[0].ms, 350);
    const COPIA& c = esperas()[0].pantalla;
    EXPECT_TRUE(texto_en(c, 117, 240, "INTRODUZCA SU NOMBRE: ", 4));
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(texto_en(c, 404 + 8 * i, 239, std::string(1, k.esperado[i]), 4));
    EXPECT_EQ(c.en(320, 100), 9);
    EXPECT_TRUE(pantalla_negra());  // cleared at the end
  }
}

TEST_F(SALON_DE_LA_FAMA, TableShowsNamesAndTwelveDigitScoresForSixSeconds) {
  VECT_HISCORE v;
  tabla_de_prueba(v);
  pon(v[1], "A", 1234);
  pon(v[2], "", 0);
  std::memcpy(v[3].nombre, "ABCDEF", 6);  // no terminator within its six bytes
  v[3].puntos = 0x41414141;               // which would read on as "AAAA"
  pon(v[9], "Zz", 2147483647);
  mira_esperas();
  std::int64_t tecla_ms = pc::prueba::reloj_us() / 1000 + 2000;
  pc::prueba::tecla_en(tecla_ms, 'k');
  visualiza_hiscore(v);
  ASSERT_EQ(esperas().size(), 1u);
  EXPECT_EQ(esperas()[0].ms, 6000);
  const COPIA& c = esperas()[0].pantalla;
  const std::pair<std::string, std::string> filas[] = {
      {"AAAAA", "000000001000"}, {"A", "000000001234"},     {"", "000000000000"},      {"ABCDEF", "001094795585"},
      {"EEEEE", "000000000600"}, {"FFFFF", "000000000500"}, {"GGGGG", "000000000400"}, {"HHHHH", "000000000300"},
      {"IIIII", "000000000200"}, {"Zz", "002147483647"},
  };
  for (int i = 0; i < 10; ++i) {
    int y = 170 + 16 * i;
    EXPECT_EQ(lee_texto(c, 210, y, 15, 10), filas[i].first + std::string(15 - filas[i].first.size(), ' ')) << i;
    EXPECT_EQ(lee_texto(c, 334, y, 12, 10), filas[i].second) << i;
  }
  // Black list area on the framed field, and nothing else in light green.
  EXPECT_EQ(c.en(205, 165), 0);
  EXPECT_EQ(c.en(320, 100), 9);
  EXPECT_TRUE(de_color(c, 10, 0, 0, 639, 159).empty());
  EXPECT_TRUE(de_color(c, 10, 0, 331, 639, 479).empty());
  EXPECT_TRUE(pantalla_negra());
  EXPECT_EQ(pc::getch(), 'k');  // the key waits for the next reader
}

// The file ------------------------------------------------------------------

std::vector<unsigned char> lee_fichero(const char* nombre) {
  std::ifstream f(nombre, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}
void escribe_fichero(const char* nombre, const std::vector<unsigned char>& datos) {
  std::ofstream f(nombre, std::ios::binary);
  f.write(reinterpret_cast<const char*>(datos.data()), static_cast<std::streamsize>(datos.size()));
}
std::vector<unsigned char> cien_bytes() {
  std::vector<unsigned char> d(100);
  for (int i = 0; i < 100; ++i) d[i] = static_cast<unsigned char>(i * 37 + 11);
  return d;
}
// The program's own messages go through standard output; the death tests
// read standard error, so the child sends the one to the other.
void a_stderr() { ::dup2(2, 1); }

TEST_F(SALON_DE_LA_FAMA, LoadingThenSavingGivesTheSameHundredBytes) {
  auto datos = cien_bytes();
  // Entry 2: a name with bytes after its terminator, points 0x04030201;
  // entry 5: a name with no terminator at all, points negative.
  const unsigned char e2[10] = {'R', 'o', 0, 'x', 'y', 'z', 0x01, 0x02, 0x03, 0x04};
  const unsigned char e5[10] = {'S', 'I', 'N', 'F', 'I', 'N', 0xFF, 0xFF, 0xFF, 0xFF};
  std::copy(e2, e2 + 10, datos.begin() + 20);
  std::copy(e5, e5 + 10, datos.begin() + 50);
  escribe_fichero("zumbel3.dat", datos);
  VECT_HISCORE v = {};
  carga_hiscore(v);
  EXPECT_EQ(nombre_de(v[2]), "Ro");
  EXPECT_EQ(v[2].puntos, 0x04030201);
  EXPECT_EQ(nombre_de(v[5]), "SINFIN");
  EXPECT_EQ(v[5].puntos, -1);
  fs::remove("zumbel3.dat");
  salva_hiscore(v);
  EXPECT_EQ(lee_fichero("zumbel3.dat"), datos);
  // Only the table is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

TEST_F(SALON_DE_LA_FAMA, MissingOrShortFileEndsTheProgramWithItsMessage) {
  VECT_HISCORE v = {};
  EXPECT_EXIT((a_stderr(), carga_hiscore(v)), ::testing::ExitedWithCode(1), "^\nError en apertura de ZUMBEL3.DAT$");
  auto datos = cien_bytes();
  datos.resize(99);
  escribe_fichero("zumbel3.dat", datos);
  EXPECT_EXIT((a_stderr(), carga_hiscore(v)), ::testing::ExitedWithCode(1), "^\nError en apertura de ZUMBEL3.DAT$");
  datos.clear();
  escribe_fichero("zumbel3.dat", datos);
  EXPECT_EXIT((a_stderr(), carga_hiscore(v)), ::testing::ExitedWithCode(1), "Error en apertura de ZUMBEL3.DAT");
}

TEST_F(SALON_DE_LA_FAMA, AFailedSaveLeavesTheOldTableWholeAndSaysSo) {
  auto viejo = cien_bytes();
  escribe_fichero("zumbel3.dat", viejo);
  VECT_HISCORE v;
  tabla_de_prueba(v);

  // The temporary file cannot be made: something else stands in its place.
  fs::create_directory("zumbel3.tmp");
  EXPECT_EXIT((a_stderr(), salva_hiscore(v)), ::testing::ExitedWithCode(1), "^\nError salvando fichero ZUMBEL3.DAT$");
  EXPECT_EQ(lee_fichero("zumbel3.dat"), viejo);
  EXPECT_TRUE(fs::is_directory("zumbel3.tmp"));  // not ours to remove
  fs::remove("zumbel3.tmp");

  // The new table is written but cannot take the old one's place.
  fs::remove("zumbel3.dat");
  fs::create_directories("zumbel3.dat/lleno");
  EXPECT_EXIT((a_stderr(), salva_hiscore(v)), ::testing::ExitedWithCode(1), "Error salvando fichero ZUMBEL3.DAT");
  EXPECT_TRUE(fs::is_directory("zumbel3.dat/lleno"));
  EXPECT_FALSE(fs::exists("zumbel3.tmp"));  // no half-made table left behind
}

}  // namespace
