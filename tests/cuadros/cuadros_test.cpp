// The five pictures as the game will load them from data/: accepted by
// its reader, filling the screen exactly, real pictures with many colours,
// the same bytes as the committed files, and their PNG previews. They are
// painted with the ghosts of data/zumbel2.dat.
#include "cuadros.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "apoyo/fichero.h"
#include "apoyo/png_leido.h"
#include "pcx.h"

using BYTES = std::vector<unsigned char>;

namespace {

constexpr int NUMEROS_DE_CUADRO[] = {4, 5, 6, 7, 9};
constexpr std::size_t PALETA = 768;

int campo16(const BYTES& f, std::size_t pos) { return f[pos] | (f[pos + 1] << 8); }

const BYTES& fantasmas() {
  static const BYTES f = lee_bytes(std::string(ZUMBEL_FUENTE) + "/data/zumbel2.dat");
  return f;
}

BYTES cuadro(int n) { return cuadro_pcx(n, fantasmas()); }

// A temporary folder of this process's own, so builds tested side by side
// on one machine do not write over each other's pictures.
std::filesystem::path carpeta_de_prueba(const std::string& nombre) {
  return std::filesystem::temp_directory_path() / (nombre + "_" + std::to_string(::getpid()));
}

}  // namespace

TEST(CUADROS, TheGamesLoaderAcceptsEveryPictureAndFillsExactlyTheScreen) {
  for (int n : NUMEROS_DE_CUADRO) {
    SCOPED_TRACE("zumbel" + std::to_string(n));
    const BYTES f = cuadro(n);
    ASSERT_GT(f.size(), 128 + PALETA + 1);
    EXPECT_EQ(f[0], 10);
    EXPECT_NE(f[2], 0);
    EXPECT_EQ(f[3], 8);
    EXPECT_EQ(campo16(f, 4), 0);
    EXPECT_EQ(campo16(f, 6), 0);
    EXPECT_EQ(campo16(f, 8), 319);
    EXPECT_EQ(campo16(f, 10), 199);
    EXPECT_EQ(f[f.size() - PALETA - 1], 12);
    const cuadros::PCX_LEIDO r = cuadros::lee_pcx(f);
    ASSERT_TRUE(r.aceptado);
    // The last run ends exactly on pixel (319, 199), just before the marker.
    EXPECT_TRUE(r.completo);
    EXPECT_EQ(r.fin_datos, f.size() - PALETA - 1);
    EXPECT_EQ(r.pixeles_puestos, 320 * 200);
    EXPECT_FALSE(r.fuera_de_pantalla);
  }
}

TEST(CUADROS, NoRunCrossesFromOneRowIntoTheNext) {
  // Other PCX readers take rows one at a time; our files never make them
  // carry a run over.
  for (int n : NUMEROS_DE_CUADRO) {
    SCOPED_TRACE("zumbel" + std::to_string(n));
    const BYTES f = cuadro(n);
    const std::size_t fin = f.size() - PALETA - 1;
    int x = 0, filas = 0;
    for (std::size_t pos = 128; pos < fin;) {
      int largo = 1;
      if ((f[pos] & 0xC0) == 0xC0) {
        largo = f[pos] & 0x3F;
        pos += 2;
      } else {
        ++pos;
      }
      ASSERT_GT(largo, 0) << "empty run at byte " << pos;
      x += largo;
      ASSERT_LE(x, 320) << "a run crosses the end of row " << filas;
      if (x == 320) {
        x = 0;
        ++filas;
      }
    }
    EXPECT_EQ(filas, 200);
    EXPECT_EQ(x, 0);
  }
}

TEST(CUADROS, TheyAreRealPicturesWithManyColours) {
  std::vector<std::array<unsigned char, 320 * 200>> pantallas;
  for (int n : NUMEROS_DE_CUADRO) {
    SCOPED_TRACE("zumbel" + std::to_string(n));
    const cuadros::PCX_LEIDO r = cuadros::lee_pcx(cuadro(n));
    ASSERT_TRUE(r.aceptado);
    std::set<int> indices;
    std::set<int> colores;
    long iluminados = 0;
    long cuenta[256] = {};
    for (unsigned char v : r.pantalla) {
      indices.insert(v);
      const cuadros::COLOR_VGA c = r.paleta[v];
      colores.insert((c.r << 12) | (c.g << 6) | c.b);
      if (c.r + c.g + c.b >= 12) ++iluminados;
      ++cuenta[v];
    }
    EXPECT_GE(indices.size(), 64u) << "palette indices used";
    EXPECT_GE(colores.size(), 64u) << "different colours shown";
    // Not a dark screen: the fade-in must bring up something to see.
    EXPECT_GE(iluminados, 320L * 200 / 3);
    // Not one flat fill with a few things on it.
    for (int i = 0; i < 256; ++i) EXPECT_LE(cuenta[i], 320L * 200 / 2) << "colour " << i << " covers half the screen";
    pantallas.push_back(r.pantalla);
  }
  // Five different pictures, not one painted five times.
  for (std::size_t a = 0; a < pantallas.size(); ++a)
    for (std::size_t b = a + 1; b < pantallas.size(); ++b) {
      long iguales = 0;
      for (std::size_t i = 0; i < pantallas[a].size(); ++i) iguales += pantallas[a][i] == pantallas[b][i];
      EXPECT_LT(iguales, 320L * 200 / 2) << "pictures " << NUMEROS_DE_CUADRO[a] << " and " << NUMEROS_DE_CUADRO[b];
    }
}

TEST(CUADROS, TheFilesInDataAreTheOnesTheCodeMakes) {
  for (int n : NUMEROS_DE_CUADRO) {
    SCOPED_TRACE("zumbel" + std::to_string(n));
    const BYTES hecho = cuadro(n);
    EXPECT_EQ(hecho, cuadro(n)) << "two runs differ";
    const BYTES guardado = lee_bytes(std::string(ZUMBEL_FUENTE) + "/data/zumbel" + std::to_string(n) + ".dat");
    EXPECT_TRUE(guardado == hecho) << "data/zumbel" << n
                                   << ".dat is not what the code paints: run `zumbel_datos datos data data`";
  }
}

TEST(CUADROS, WithoutAWholeGhostFileThereIsNoPicture) {
  ASSERT_EQ(fantasmas().size(), 10u * 18 * 18 * 2) << "data/zumbel2.dat";
  BYTES corto = fantasmas();
  corto.pop_back();
  BYTES largo = fantasmas();
  largo.push_back(0);
  BYTES color_16 = fantasmas();
  color_16[2 * (3 * 324 + 18 * 9 + 9)] = 16;  // the middle of the fourth ghost
  BYTES negativo = fantasmas();
  negativo[2 * 5 + 1] = 0xFF;
  const std::filesystem::path carpeta = carpeta_de_prueba("pruebas_cuadros_sin_fantasmas");
  std::filesystem::remove_all(carpeta);
  std::filesystem::create_directories(carpeta);
  const std::filesystem::path png = carpeta / "cuadro.png";
  for (const BYTES* malo : {&corto, &largo, &color_16, &negativo}) {
    for (int n : NUMEROS_DE_CUADRO) {
      SCOPED_TRACE("zumbel" + std::to_string(n));
      EXPECT_TRUE(cuadro_pcx(n, *malo).empty());
      EXPECT_FALSE(vista_cuadro_png(n, *malo, png.string()));
      EXPECT_FALSE(std::filesystem::exists(png));
    }
  }
  EXPECT_TRUE(cuadro_pcx(5, {}).empty());
  std::filesystem::remove_all(carpeta);
}

TEST(CUADROS, OtherNumbersAreNoPictures) {
  const std::filesystem::path carpeta = carpeta_de_prueba("pruebas_cuadros_otros");
  std::filesystem::remove_all(carpeta);
  std::filesystem::create_directories(carpeta);
  for (int n : {-1, 0, 1, 2, 3, 8, 10, 1 << 30, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(n);
    EXPECT_TRUE(cuadro(n).empty());
    const std::filesystem::path png = carpeta / "nada.png";
    EXPECT_FALSE(vista_cuadro_png(n, fantasmas(), png.string()));
    EXPECT_FALSE(std::filesystem::exists(png));
  }
  std::filesystem::remove_all(carpeta);
}

TEST(CUADROS, ThePngPreviewShowsWhatThePlayerSees) {
  const std::filesystem::path carpeta = carpeta_de_prueba("pruebas_cuadros_vistas");
  std::filesystem::remove_all(carpeta);
  std::filesystem::create_directories(carpeta);
  for (int n : NUMEROS_DE_CUADRO) {
    SCOPED_TRACE("zumbel" + std::to_string(n));
    const std::string nombre = (carpeta / ("cuadro" + std::to_string(n) + ".png")).string();
    ASSERT_TRUE(vista_cuadro_png(n, fantasmas(), nombre));
    const PNG_LEIDO png = lee_png(nombre);
    ASSERT_TRUE(png.bien());
    ASSERT_EQ(png.ancho, 320);
    ASSERT_EQ(png.alto, 200);
    const cuadros::PCX_LEIDO r = cuadros::lee_pcx(cuadro(n));
    for (std::size_t i = 0; i < r.pantalla.size(); ++i) {
      const cuadros::COLOR_VGA c = r.paleta[r.pantalla[i]];
      // The VGA's six bits shown as eight: 0 black, 63 full.
      const auto ocho = [](int v) { return (v << 2) | (v >> 4); };
      ASSERT_EQ(png.rgb[3 * i], ocho(c.r)) << "pixel " << i % 320 << "," << i / 320;
      ASSERT_EQ(png.rgb[3 * i + 1], ocho(c.g)) << "pixel " << i % 320 << "," << i / 320;
      ASSERT_EQ(png.rgb[3 * i + 2], ocho(c.b)) << "pixel " << i % 320 << "," << i / 320;
    }
  }
  EXPECT_FALSE(vista_cuadro_png(5, fantasmas(), (carpeta / "no_existe" / "cuadro5.png").string()));
  std::filesystem::remove_all(carpeta);
}
