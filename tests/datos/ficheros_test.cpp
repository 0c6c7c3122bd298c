// The data files as the game reads them: sizes, pictures, the hall of fame
// the game starts with, and the scrambled ending.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "datos/apoyo_datos.h"
#include "show/clave_final.h"

namespace {

using namespace prueba_datos;

struct TAMANYO {
  const char* fichero;
  std::size_t bytes;  // exact size, or 0 for "a multiple of multiplo"
  std::size_t multiplo;
};

class TAMANYO_DE_FICHERO : public ::testing::TestWithParam<TAMANYO> {};

TEST_P(TAMANYO_DE_FICHERO, IsWhatTheGameReads) {
  const TAMANYO& t = GetParam();
  const fs::path f = fuente(std::string("data/") + t.fichero);
  ASSERT_TRUE(fs::exists(f)) << f;
  const std::size_t tam = fs::file_size(f);
  if (t.bytes != 0) EXPECT_EQ(tam, t.bytes) << t.fichero;
  else {
    EXPECT_GT(tam, 0u) << t.fichero;
    EXPECT_EQ(tam % t.multiplo, 0u) << t.fichero << " is " << tam << " bytes";
  }
}

INSTANTIATE_TEST_SUITE_P(DATOS, TAMANYO_DE_FICHERO,
                         ::testing::Values(TAMANYO{"zumbel0.dat", 24320, 0}, TAMANYO{"zumbel1.dat", 14440, 0},
                                           TAMANYO{"zumbel2.dat", 6480, 0}, TAMANYO{"zumbel3.dat", 100, 0},
                                           TAMANYO{"zumbel8.dat", 0, 256}),
                         [](const ::testing::TestParamInfo<TAMANYO>& i) {
                           std::string n = i.param.fichero;
                           return n.substr(0, n.find('.'));
                         });

// ---- pictures --------------------------------------------------------------

using DIBUJO = std::vector<int>;  // lado x lado palette indices, row by row

std::vector<DIBUJO> dibujos(const std::string& fichero, int cuantos, int lado) {
  const std::vector<unsigned char> b = lee_bytes(fuente(fichero));
  std::vector<DIBUJO> d;
  const std::size_t tam = static_cast<std::size_t>(lado) * lado;
  if (b.size() < cuantos * tam * 2) return d;
  for (int n = 0; n < cuantos; ++n) {
    DIBUJO uno;
    for (std::size_t i = 0; i < tam; ++i) {
      const std::size_t k = 2 * (n * tam + i);
      uno.push_back(static_cast<std::int16_t>(b[k] | (b[k + 1] << 8)));
    }
    d.push_back(uno);
  }
  return d;
}

TEST(TEXTURAS, AreTwentyOwnColourSchemesOfStandardColours) {
  const std::vector<DIBUJO> t = dibujos("data/zumbel1.dat", 20, 19);
  ASSERT_EQ(t.size(), 20u);
  std::set<DIBUJO> distintas;
  for (int n = 0; n < 20; ++n) {
    std::set<int> colores;
    int negros_en_el_borde = 0;
    for (int i = 0; i < 19 * 19; ++i) {
      ASSERT_GE(t[n][i], 0) << "textura " << n;
      ASSERT_LE(t[n][i], 15) << "textura " << n;
      colores.insert(t[n][i]);
      const int fila = i / 19, columna = i % 19;
      if ((fila == 0 || fila == 18 || columna == 0 || columna == 18) && t[n][i] == 0) ++negros_en_el_borde;
    }
    // A wall must read as a wall: shaded, not one flat colour, and its edge
    // not lost in the black seams between cells.
    EXPECT_GE(colores.size(), 3u) << "textura " << n;
    EXPECT_EQ(negros_en_el_borde, 0) << "textura " << n;
    EXPECT_TRUE(distintas.insert(t[n]).second) << "textura " << n << " repeats an earlier one";
  }
}

// The most used colour of a picture other than black.
int color_del_cuerpo(const DIBUJO& d) {
  std::map<int, int> cuenta;
  for (int v : d)
    if (v != 0) ++cuenta[v];
  int mejor = 0, veces = 0;
  for (auto [c, n] : cuenta)
    if (n > veces) mejor = c, veces = n;
  return mejor;
}

TEST(FANTASMAS, NineTellApartAtAGlanceAndTheScaredOneLast) {
  const std::vector<DIBUJO> f = dibujos("data/zumbel2.dat", 10, 18);
  ASSERT_EQ(f.size(), 10u);
  std::set<DIBUJO> distintos;
  std::set<int> cuerpos;
  for (int n = 0; n < 10; ++n) {
    for (int v : f[n]) {
      ASSERT_GE(v, 0) << "fantasma " << n;
      ASSERT_LE(v, 15) << "fantasma " << n;
    }
    EXPECT_TRUE(distintos.insert(f[n]).second) << "fantasma " << n << " repeats an earlier one";
    const int cuerpo = color_del_cuerpo(f[n]);
    // Yellow and light green are the player, white the dots.
    EXPECT_NE(cuerpo, 14) << "fantasma " << n;
    EXPECT_NE(cuerpo, 10) << "fantasma " << n;
    EXPECT_NE(cuerpo, 15) << "fantasma " << n;
    EXPECT_NE(cuerpo, 0) << "fantasma " << n << " is empty";
    int pintados = 0;
    for (int v : f[n]) pintados += v != 0;
    EXPECT_GE(pintados, 18 * 18 / 2) << "fantasma " << n << " is too small to see";
    if (n < 9) cuerpos.insert(cuerpo);
  }
  // Told apart by colour alone at least seven ways out of nine.
  EXPECT_GE(cuerpos.size(), 7u);
  // The scared ghost is worn by all four at once: its colour must be none
  // of theirs, or a player could not tell a ghost to eat from one to flee.
  EXPECT_EQ(cuerpos.count(color_del_cuerpo(f[9])), 0u) << color_del_cuerpo(f[9]);
}

// ---- hall of fame ----------------------------------------------------------

TEST(RECORDS, TenNamedEntriesFromBestToWorst) {
  const std::vector<unsigned char> b = lee_bytes(fuente("data/zumbel3.dat"));
  ASSERT_EQ(b.size(), 100u);
  long anterior = 0x7FFFFFFFL;
  for (int e = 0; e < 10; ++e) {
    const unsigned char* r = b.data() + 10 * e;
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(r[i] >= 0x21 && r[i] <= 0x7E) << "entrada " << e << " letra " << i;
    EXPECT_EQ(r[5], 0) << "entrada " << e;
    const long puntos =
        static_cast<std::int32_t>(r[6] | (r[7] << 8) | (r[8] << 16) | (static_cast<unsigned>(r[9]) << 24));
    EXPECT_GT(puntos, 0) << "entrada " << e;
    EXPECT_LE(puntos, anterior) << "entrada " << e << " is above the one before";
    // Scores the game can give: dots, power dots, ghosts and bonuses are all
    // multiples of 50.
    EXPECT_EQ(puntos % 50, 0) << "entrada " << e;
    anterior = puntos;
  }
}

// ---- ending ----------------------------------------------------------------

TEST(FINAL, UnscramblesToTheSourceText) {
  const std::vector<unsigned char> b = lee_bytes(fuente("data/zumbel8.dat"));
  ASSERT_FALSE(b.empty());
  ASSERT_EQ(b.size() % 256, 0u);
  std::vector<std::string> lineas;
  for (std::size_t base = 0; base < b.size(); base += 256) {
    std::string l;
    std::size_t i = 0;
    for (; i < 256 && b[base + i] != 0; ++i)
      l.push_back(static_cast<char>(static_cast<unsigned char>(b[base + i] - i % zumbel::CLAVE_FINAL)));
    for (; i < 256; ++i) EXPECT_EQ(b[base + i], 0) << "record " << base / 256 << " byte " << i << " after the text";
    lineas.push_back(l);
  }
  const std::vector<std::string> esperado = final_en_cp437(lee_fichero(fuente("data/final.txt")));
  EXPECT_EQ(lineas, esperado);
  EXPECT_GE(lineas.size(), 10u);
  EXPECT_LE(lineas.size(), 20u);
  for (const std::string& l : lineas) {
    EXPECT_LE(l.size(), 79u) << l;
    EXPECT_EQ(l.find('\x01'), std::string::npos) << "a character the text screen lacks: " << l;
  }
}

TEST(FINAL, KeyIsAPositive16BitValueThatReallyScrambles) {
  static_assert(zumbel::CLAVE_FINAL > 1 && zumbel::CLAVE_FINAL <= 32767);
  // With a key of 1 nothing would change; the stored file must differ from
  // the plain text somewhere in every line longer than one character.
  const std::vector<unsigned char> b = lee_bytes(fuente("data/zumbel8.dat"));
  const std::vector<std::string> texto = final_en_cp437(lee_fichero(fuente("data/final.txt")));
  ASSERT_EQ(b.size(), texto.size() * 256);
  for (std::size_t k = 0; k < texto.size(); ++k)
    if (texto[k].size() > 1) {
      bool cambia = false;
      for (std::size_t i = 0; i < texto[k].size(); ++i)
        cambia |= b[256 * k + i] != static_cast<unsigned char>(texto[k][i]);
      EXPECT_TRUE(cambia) << "line " << k;
    }
}

}  // namespace
