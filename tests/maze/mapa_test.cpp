// Loading a level's map from zumbel0.dat and deriving its wall grid.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "apoyo/carpeta_propia.h"
#include "maze/mapa.h"
#include "platform/plataforma.h"

namespace {

namespace fs = std::filesystem;
using namespace zumbel;

// Works in a folder of its own, as the game works in the current folder.
struct LECTURA_MAPA : ::testing::Test {
  void SetUp() override {
    // The folder must be entered before any test writes, since zumbel0.dat and salida.txt are
    // named relative to the current folder.
    carpeta.entra("mapa");
    pc::arrancar(pc::SALIDA::SIN_PANTALLA);
  }
  void TearDown() override { carpeta.sal(); }

  // Twenty records, all NADA, with a wall at row 1, column n in record n
  // to tell them apart.
  static std::vector<unsigned char> fichero_de_prueba() {
    // The vector starts zeroed and the loop below writes even offsets only, so the high byte of
    // every two-byte cell stays 0.
    std::vector<unsigned char> datos(NUM_FASES * BYTES_MAPA);
    for (int n = 0; n < NUM_FASES; ++n)
      for (int i = 0; i < BYTES_MAPA; i += 2) {
        // Offset to cell, row by row: with 32 columns, byte 70 is cell 35, so column 3 of row 1,
        // which is the wall in record 3.
        int c = (i / 2) % COLUMNAS_MAPA, r = (i / 2) / COLUMNAS_MAPA;
        datos[n * BYTES_MAPA + i] = (r == 1 && c == n) ? MURO : NADA;
      }
    return datos;
  }
  static void escribe(const std::vector<unsigned char>& datos) { escribe_bytes("zumbel0.dat", datos); }
  // Sets one cell as two bytes, low byte first, in rows of 64 bytes: column 5 of row 2 starts at
  // byte 138 of its record.
  static void pon_celda(std::vector<unsigned char>& datos, int fase, int c, int r, int lo, int hi) {
    datos[fase * BYTES_MAPA + 64 * r + 2 * c] = static_cast<unsigned char>(lo);
    datos[fase * BYTES_MAPA + 64 * r + 2 * c + 1] = static_cast<unsigned char>(hi);
  }

  CARPETA_PROPIA carpeta;
};

int muros(const MAPA& map) {
  int n = 0;
  for (const auto& fila : map)
    for (CELDA c : fila) n += c == MURO;
  return n;
}

TEST_F(LECTURA_MAPA, EachLevelIsReadFromItsOwnRecord) {
  escribe(fichero_de_prueba());
  for (int fase : {0, 1, 7, 19}) {
    MAPA map;
    cargar_mapa(map, fase);
    EXPECT_EQ(map[1][fase], MURO) << fase;
    // A count of exactly one rules out cells taken from a neighbouring record, whose wall stands
    // in another column.
    EXPECT_EQ(muros(map), 1) << fase;
    EXPECT_EQ(map[0][0], NADA);
  }
}

TEST_F(LECTURA_MAPA, CellValuesGoToTheirRowAndColumnAndTheWallGridFollows) {
  auto datos = fichero_de_prueba();
  pon_celda(datos, 3, 5, 2, 0x01, 0x00);
  pon_celda(datos, 4, 5, 2, 0x03, 0x00);
  pon_celda(datos, 4, 31, 18, 0x00, 0x00);
  escribe(datos);
  MAPA map;
  LABERINTO lab;
  cargar_mapa(map, 3);
  crea_laberinto(map, lab);
  EXPECT_EQ(map[2][5], MURO);
  EXPECT_EQ(lab[2][5], WALL);
  // Both grids are reused, so the wall that level 3 left at row 2, column 5 has to be overwritten.
  cargar_mapa(map, 4);
  crea_laberinto(map, lab);
  EXPECT_EQ(map[2][5], SUPERCOCO);
  EXPECT_EQ(lab[2][5], NON);
  EXPECT_EQ(map[18][31], COCO);
  EXPECT_EQ(lab[18][31], NON);
}

TEST_F(LECTURA_MAPA, BuildingTheWallGridAgainLeavesNoWallOfTheFirstMap) {
  escribe(fichero_de_prueba());
  MAPA a, b;
  cargar_mapa(a, 2);
  cargar_mapa(b, 9);
  LABERINTO lab;
  crea_laberinto(a, lab);
  EXPECT_EQ(lab[1][2], WALL);
  crea_laberinto(b, lab);
  int paredes = 0;
  for (const auto& fila : lab)
    for (CELDA2 c : fila) paredes += c == WALL;
  EXPECT_EQ(paredes, 1);
  EXPECT_EQ(lab[1][9], WALL);
  EXPECT_EQ(lab[1][2], NON);
}

// A failed load, run in a child process: its console output goes to a
// file the test reads afterwards.
std::string salida_de_carga_fallida(int fase) {
  const std::string fichero = "salida.txt";
  // The exit code tells the outcomes apart: 99 if the redirection fails, 0 if the load returns,
  // and only 1 passes. The empty pattern accepts whatever goes to standard error.
  EXPECT_EXIT(
      {
        if (!std::freopen(fichero.c_str(), "w", stdout)) std::_Exit(99);
        MAPA map;
        cargar_mapa(map, fase);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(1), "");
  return lee_fichero(fichero);
}

TEST_F(LECTURA_MAPA, AMissingShortOrDamagedFileEndsTheProgramWithTheLoadError) {
  const std::string mensaje = "\nError en carga de ZUMBEL0.DAT\n";
  EXPECT_EQ(salida_de_carga_fallida(0), mensaje) << "missing";

  auto corto = fichero_de_prueba();
  // Nineteen whole records and 100 bytes more, so record 19 begins but is cut short.
  corto.resize(19 * BYTES_MAPA + 100);
  escribe(corto);
  EXPECT_EQ(salida_de_carga_fallida(19), mensaje) << "short";

  auto danyado = fichero_de_prueba();
  pon_celda(danyado, 5, 10, 10, 0x07, 0x00);
  escribe(danyado);
  EXPECT_EQ(salida_de_carga_fallida(5), mensaje) << "bad cell value";
  // Levels count from 0, so NUM_FASES is the first number past the last record.
  EXPECT_EQ(salida_de_carga_fallida(NUM_FASES), mensaje) << "no such level";
  MAPA map;
  // Record 18 lies beyond the damaged record 5: a bad cell stops only the level that holds it.
  cargar_mapa(map, 18);  // the records before the damage still load
  EXPECT_EQ(map[1][18], MURO);
}

}  // namespace
