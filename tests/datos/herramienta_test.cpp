// The data tool as people use it: the committed data files are exactly
// what it makes from the sources, a bad source stops it with the file and
// line named, and its previews show the levels as the game draws them.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "apoyo/png_leido.h"
#include "datos/apoyo_datos.h"

namespace {

using namespace prueba_datos;

// The readable sources the tool takes, copied so a test can spoil them.
void copia_fuentes(const fs::path& destino) {
  // Copies two ways: fs::copy makes the folder it copies into, but only that last level, and
  // copy_file makes none, so destino must exist before the call.
  const fs::path datos = fuente("data");
  for (const char* carpeta : {"niveles", "texturas", "fantasmas"})
    fs::copy(datos / carpeta, destino / carpeta, fs::copy_options::recursive);
  for (const char* fichero : {"hiscore.txt", "final.txt"}) fs::copy_file(datos / fichero, destino / fichero);
}

// Splits at each newline and keeps what follows the last one only if it is not empty: "a\n\nb\n"
// gives "a", "" and "b". Blank lines stay, so index i is always line i + 1 of the file.
std::vector<std::string> lineas_de(const std::string& texto) {
  std::vector<std::string> l;
  std::string actual;
  for (char c : texto) {
    if (c == '\n') l.push_back(actual), actual.clear();
    else actual.push_back(c);
  }
  if (!actual.empty()) l.push_back(actual);
  return l;
}

// The way back from lineas_de. Each line gets its newline, so a text whose last line had none
// comes back with one.
std::string une(const std::vector<std::string>& l) {
  std::string t;
  for (const std::string& x : l) t += x + "\n";
  return t;
}

// The line number (from 1) of row r of a level file, counting its comments.
int linea_de_fila(const std::vector<std::string>& l, int r) {
  // Only a ';' in the first column makes a comment; an empty line counts as a row. With the lines
  // "; x", "####", "; y", "#..#", row 1 is at index 3 and the result is 4.
  int filas = 0;
  for (std::size_t i = 0; i < l.size(); ++i)
    if (l[i].empty() || l[i][0] != ';') {
      if (filas == r) return static_cast<int>(i) + 1;
      ++filas;
    }
  // No such row. The callers index with the result minus one, so they must ask for a row the file
  // has.
  return 0;
}

// The line number of the first pixel row of a picture file.
int linea_del_dibujo(const std::vector<std::string>& l) {
  for (std::size_t i = 0; i < l.size(); ++i)
    if (l[i] == "dibujo") return static_cast<int>(i) + 2;
  return 0;
}

TEST(HERRAMIENTA, CommittedDataIsExactlyWhatTheSourcesMake) {
  ASSERT_STRNE(ZUMBEL_HERRAMIENTA, "");
  CARPETA_TEMPORAL salida("regenera");
  // The output goes to a subfolder, so the captured error.txt beside it does not mix with the data
  // files.
  const RESULTADO r = ejecuta_herramienta("datos", fuente("data"), salida.ruta / "dat", salida.ruta);
  ASSERT_EQ(r.estado, 0) << r.error;
  for (int n = 0; n < 10; ++n) {
    const std::string nombre = "zumbel" + std::to_string(n) + ".dat";
    const std::vector<unsigned char> hecho = lee_bytes(salida.ruta / "dat" / nombre);
    const std::vector<unsigned char> guardado = lee_bytes(fuente("data/" + nombre));
    // Two empty vectors would compare equal below, so emptiness is a failure of its own.
    EXPECT_FALSE(hecho.empty()) << nombre;
    EXPECT_TRUE(hecho == guardado) << "data/" << nombre
                                   << " is not what its sources make: run zumbel_datos datos data data";
  }
}

// The documents that list the settings, as the table writes them over a
// copy of the committed ones.
TEST(HERRAMIENTA, CommittedSettingsDocumentsAreWhatTheTableWrites) {
  ASSERT_STRNE(ZUMBEL_HERRAMIENTA, "");
  CARPETA_TEMPORAL raiz("ajustes");
  const char* const documentos[] = {"README.md", "packaging/zumbel.6", "docs/zumbel.ini.ejemplo",
                                    "src/platform/web/ajustes.json"};
  // The copies keep their relative paths, since the tool is given only the root and finds each
  // document from there. copy_file makes no folders, hence the parents first.
  for (const char* d : documentos) {
    fs::create_directories((raiz.ruta / d).parent_path());
    fs::copy_file(fuente(d), raiz.ruta / d);
  }
  // This order takes a single folder, so ejecuta_herramienta, which always passes two, does not
  // fit. The status follows the same rule: -1 when the tool did not end normally. Each run
  // truncates error.txt, so the text read later is that of the last run alone.
  auto ejecuta = [&] {
    const std::string linea = std::string("\"") + ZUMBEL_HERRAMIENTA + "\" ajustes \"" + raiz.ruta.string() +
                              "\" 2> \"" + (raiz.ruta / "error.txt").string() + "\"";
    const int s = std::system(linea.c_str());
    return s != -1 && WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  };
  ASSERT_EQ(ejecuta(), 0) << lee_fichero(raiz.ruta / "error.txt");
  // A difference is told by its first line, not by both whole files.
  auto primera_diferencia = [](const std::string& comprometido, const std::string& escrito) {
    std::istringstream c(comprometido), e(escrito);
    std::string lc, le;
    for (int n = 1;; ++n) {
      const bool hay_c = static_cast<bool>(std::getline(c, lc)), hay_e = static_cast<bool>(std::getline(e, le));
      // Also reached when the texts differ only in the newline at the very end, which getline does
      // not tell apart. The verdict comes from comparing the whole strings, not from here.
      if (!hay_c && !hay_e) return std::string("none");
      if (!hay_c || !hay_e || lc != le)
        return "line " + std::to_string(n) + ": committed \"" + (hay_c ? lc : "(end)") + "\", the table writes \"" +
               (hay_e ? le : "(end)") + "\"";
    }
  };
  for (const char* d : documentos) {
    const std::string escrito = lee_fichero(raiz.ruta / d), comprometido = lee_fichero(fuente(d));
    EXPECT_TRUE(escrito == comprometido) << d << " is not what the settings' table writes ("
                                         << primera_diferencia(comprometido, escrito)
                                         << "): run zumbel_datos ajustes .";
  }
  // A tool that left the copies untouched would pass the comparison above, so one known row of the
  // table is looked for as well.
  const std::string readme = lee_fichero(fuente("README.md"));
  EXPECT_NE(readme.find("| `[sonido]` | `volumen` | `100` |"), std::string::npos) << "the table is in the README";

  // A README that lost its marks is refused by name, and nothing is written.
  { std::ofstream(raiz.ruta / "README.md") << "# ZUM-BEL\n"; }
  // Removed so that its return would give away a write: the order must check every document before
  // it writes the first.
  fs::remove(raiz.ruta / "docs/zumbel.ini.ejemplo");
  EXPECT_NE(ejecuta(), 0);
  EXPECT_NE(lee_fichero(raiz.ruta / "error.txt").find("README.md"), std::string::npos);
  EXPECT_FALSE(fs::exists(raiz.ruta / "docs/zumbel.ini.ejemplo"));
}

TEST(HERRAMIENTA, WrongCommandLineShowsUsage) {
  ASSERT_STRNE(ZUMBEL_HERRAMIENTA, "");
  CARPETA_TEMPORAL t("uso");
  // "mezcla" is no order of the tool. The folders given are good ones, so the order alone can be
  // the cause of the refusal.
  const RESULTADO r = ejecuta_herramienta("mezcla", fuente("data"), t.ruta / "dat", t.ruta);
  EXPECT_EQ(r.estado, 1);
  EXPECT_NE(r.error.find("uso: zumbel_datos datos"), std::string::npos) << r.error;
  EXPECT_FALSE(fs::exists(t.ruta / "dat"));
}

// ---- bad sources -------------------------------------------------------------

struct ESTROPICIO {
  // Becomes the test's name, where gtest takes only letters, digits and underscores and wants no
  // repeats, and also part of the temporary folder's name.
  const char* nombre;
  const char* fichero;  // under the sources folder
  // Spoils the file's lines; returns the line the tool must name (0: the
  // file alone).
  std::function<int(std::vector<std::string>&)> estropea;
  const char* explica;  // part of the message
};

class FUENTE_ESTROPEADA : public ::testing::TestWithParam<ESTROPICIO> {};

// Each case works on its own copy of all the sources and spoils just one file, so the rest stay as
// committed and the message can only be about that file.
TEST_P(FUENTE_ESTROPEADA, StopsTheToolNamingFileAndLine) {
  ASSERT_STRNE(ZUMBEL_HERRAMIENTA, "");
  const ESTROPICIO& e = GetParam();
  CARPETA_TEMPORAL t(std::string("estropeada_") + e.nombre);
  const fs::path fuentes = t.ruta / "fuentes";
  fs::create_directories(fuentes);
  copia_fuentes(fuentes);
  std::vector<std::string> l = lineas_de(lee_fichero(fuentes / e.fichero));
  // Edits l in place. A list left empty stands for a missing file, which is how MissingLevel asks
  // for its removal.
  const int linea = e.estropea(l);
  if (l.empty()) fs::remove(fuentes / e.fichero);
  else escribe_fichero(fuentes / e.fichero, une(l));

  const RESULTADO r = ejecuta_herramienta("datos", fuentes, t.ruta / "dat", t.ruta);
  EXPECT_EQ(r.estado, 1) << r.error;
  std::string donde = (fuentes / e.fichero).string();
  if (linea > 0) donde.append(":").append(std::to_string(linea)).append(":");  // no + chain: GCC 12 -Wrestrict
  // rfind with position 0 can match only at the start, so this means "begins with": the path, then
  // ":line:" when the case names a line.
  EXPECT_EQ(r.error.rfind(donde, 0), 0u) << "message: " << r.error << "expected it to start with: " << donde;
  EXPECT_NE(r.error.find(e.explica), std::string::npos) << r.error;
  // One newline means one message: the tool stops at the first error and does not go on listing
  // others.
  EXPECT_EQ(std::count(r.error.begin(), r.error.end(), '\n'), 1) << r.error;
  // Nothing is written when a source is bad.
  EXPECT_FALSE(fs::exists(t.ruta / "dat" / "zumbel0.dat"));
}

// A wall cell of level 0 with walls on all four sides, to wall a dot in.
std::pair<int, int> muro_macizo(const std::vector<std::string>& l) {
  // Rows 2 to 16 and columns 2 to 29 of a maze of 19 by 32, so the four neighbours looked at are
  // always inside it and never on the outer wall.
  for (int r = 2; r < 17; ++r)
    for (int c = 2; c < 30; ++c) {
      // Column first, then row, as in the pair returned. The row goes through linea_de_fila so
      // that comment lines do not shift it.
      auto muro = [&](int cc, int rr) { return l[linea_de_fila(l, rr) - 1][cc] == '#'; };
      if (muro(c, r) && muro(c - 1, r) && muro(c + 1, r) && muro(c, r - 1) && muro(c, r + 1)) return {c, r};
    }
  return {-1, -1};
}

INSTANTIATE_TEST_SUITE_P(
    FUENTES, FUENTE_ESTROPEADA,
    ::testing::Values(
        ESTROPICIO{"ShortRow", "niveles/nivel03.txt",
                   [](std::vector<std::string>& l) {
                     // Rows have 32 characters; with one gone the message must count the 31 left.
                     const int n = linea_de_fila(l, 5);
                     l[n - 1].pop_back();
                     return n;
                   },
                   "31 caracteres"},
        ESTROPICIO{"StrangeCharacter", "niveles/nivel07.txt",
                   [](std::vector<std::string>& l) {
                     const int n = linea_de_fila(l, 9);
                     l[n - 1][3] = 'x';
                     return n;
                   },
                   "'x'"},
        ESTROPICIO{"MissingRow", "niveles/nivel11.txt",
                   [](std::vector<std::string>& l) {
                     // The size is taken after the removal, so the line expected is the last one
                     // the file still has.
                     l.pop_back();
                     return static_cast<int>(l.size());
                   },
                   "faltan filas"},
        ESTROPICIO{"OpenEdge", "niveles/nivel00.txt",
                   [](std::vector<std::string>& l) {
                     // Row 1 of the first level starts with a power dot next
                     // to the left wall; opening that wall lets the player out.
                     const int n = linea_de_fila(l, 1);
                     l[n - 1][0] = ' ';
                     return n;
                   },
                   "no está cerrado"},
        ESTROPICIO{"DotInsideAWall", "niveles/nivel00.txt",
                   [](std::vector<std::string>& l) {
                     const auto [c, r] = muro_macizo(l);
                     if (c < 0) return -1;  // no such cell: the test fails on the line
                     l[linea_de_fila(l, r) - 1][c] = '.';
                     return linea_de_fila(l, r);
                   },
                   "coco inalcanzable"},
        ESTROPICIO{"DotOnThePlayersStart", "niveles/nivel02.txt",
                   [](std::vector<std::string>& l) {
                     // Row 12, column 16, both from 0, is where the player starts; the level must
                     // leave that cell without a dot.
                     const int n = linea_de_fila(l, 12);
                     l[n - 1][16] = '.';
                     return n;
                   },
                   "salida del jugador"},
        ESTROPICIO{"WallOnAGhostsStart", "niveles/nivel04.txt",
                   [](std::vector<std::string>& l) {
                     const int n = linea_de_fila(l, 8);
                     l[n - 1][17] = '#';
                     return n;
                   },
                   "salida de un fantasma"},
        ESTROPICIO{"MissingLevel", "niveles/nivel19.txt",
                   [](std::vector<std::string>& l) {
                     l.clear();
                     return 0;
                   },
                   "no se puede abrir"},
        ESTROPICIO{"PixelWithoutColour", "texturas/textura04.txt",
                   [](std::vector<std::string>& l) {
                     // The seventh pixel row, well inside the picture, so the line named must come
                     // from counting rows and not from the start of the drawing.
                     const int n = linea_del_dibujo(l) + 6;
                     l[n - 1][2] = '%';
                     return n;
                   },
                   "'%'"},
        ESTROPICIO{"ColourThatDoesNotExist", "texturas/textura15.txt",
                   [](std::vector<std::string>& l) {
                     l.insert(l.begin() + 1, "color z 16");
                     return 2;
                   },
                   "16"},
        ESTROPICIO{"GhostWithALongRow", "fantasmas/fantasma6.txt",
                   [](std::vector<std::string>& l) {
                     // The last of the ghost's 18 rows. The character added is one the row already
                     // has, so its length is the only thing wrong: 19 instead of 18.
                     const int n = linea_del_dibujo(l) + 17;
                     l[n - 1] += l[n - 1].substr(0, 1);
                     return n;
                   },
                   "19 píxeles"},
        ESTROPICIO{"RecordsOutOfOrder", "hiscore.txt",
                   [](std::vector<std::string>& l) {
                     // The last two entries swapped: the lower score first.
                     std::swap(l[l.size() - 1], l[l.size() - 2]);
                     // The order breaks at the second of the two, where a higher score follows a
                     // lower one, and that is the last line.
                     return static_cast<int>(l.size());
                   },
                   "de mayor a menor"},
        ESTROPICIO{"NameInLowerCase", "hiscore.txt",
                   [](std::vector<std::string>& l) {
                     l.back()[0] = 'p';
                     return static_cast<int>(l.size());
                   },
                   "cinco"},
        ESTROPICIO{"EndingWithALongLine", "final.txt",
                   [](std::vector<std::string>& l) {
                     // One character more than the 79 that fit.
                     l[2] = std::string(80, 'a');
                     return 3;
                   },
                   "caben 79"},
        ESTROPICIO{"EndingWithAMissingLetter", "final.txt",
                   [](std::vector<std::string>& l) {
                     // The two bytes are one character: 0xC3 gives 3 and 0x93 gives 0x13, and 3 *
                     // 64 + 19 = 211, the U+00D3 of the message.
                     l[4] += " \xC3\x93";  // Ó: code page 437 has no capital O with accent
                     return 5;
                   },
                   "U+00D3"},
        ESTROPICIO{"EndingTooShort", "final.txt",
                   [](std::vector<std::string>& l) {
                     // Ten lines are the least an ending may have. No single line is to blame, so
                     // the message names the file alone.
                     l.resize(9);
                     return 0;
                   },
                   "9 líneas"}),
    [](const ::testing::TestParamInfo<ESTROPICIO>& i) { return std::string(i.param.nombre); });

// ---- previews --------------------------------------------------------------

// The previews in docs/ and the README's screenshots are the tool's work:
// each one it draws now shows, pixel for pixel, the committed picture.
TEST(HERRAMIENTA, CommittedPreviewsAndScreenshotsAreWhatTheToolDraws) {
  ASSERT_STRNE(ZUMBEL_HERRAMIENTA, "");
  CARPETA_TEMPORAL t("vistas_guardadas");
  const RESULTADO r = ejecuta_herramienta("vistas", fuente("data"), t.ruta / "docs", t.ruta);
  ASSERT_EQ(r.estado, 0) << r.error;
  std::vector<std::string> hechas, guardadas;
  for (const auto& e : fs::directory_iterator(t.ruta / "docs")) hechas.push_back(e.path().filename().string());
  // docs/ holds other documents too, so only its pictures count. Directory order is unspecified,
  // and both lists are sorted before they are compared.
  for (const auto& e : fs::directory_iterator(fuente("docs")))
    if (e.path().extension() == ".png") guardadas.push_back(e.path().filename().string());
  std::sort(hechas.begin(), hechas.end());
  std::sort(guardadas.begin(), guardadas.end());
  EXPECT_EQ(hechas, guardadas) << "docs/ holds a picture the tool no longer draws, or lacks one it does";
  for (const char* nombre : {"menu.png", "partida.png", "fase_superada.png", "tabla.png"})
    EXPECT_NE(std::find(hechas.begin(), hechas.end(), nombre), hechas.end()) << "the README shows " << nombre;
  for (const std::string& nombre : hechas) {
    const PNG_LEIDO hecha = lee_png(t.ruta / "docs" / nombre);
    const PNG_LEIDO guardada = lee_png(fuente("docs/" + nombre));
    ASSERT_TRUE(hecha.bien()) << nombre;
    // Decoded pixels are compared, not file bytes, so a different compression of the same picture
    // still passes.
    EXPECT_TRUE(guardada.bien() && hecha.ancho == guardada.ancho && hecha.alto == guardada.alto &&
                hecha.rgb == guardada.rgb)
        << "docs/" << nombre << " is not what the tool draws: run zumbel_datos vistas data docs";
  }
}

// As 0xRRGGBB, indexed by the palette numbers in the textures. Bits 4, 2 and 1 add 0xAA of red,
// green and blue, and bit 8 adds 0x55 to all three: 14 is 0xFFFF55. Only 6 departs from this, its
// green halved to make brown.
constexpr unsigned EGA[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                              0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

TEST(HERRAMIENTA, LevelPreviewDrawsWallsAndDotsWhereTheGameDoes) {
  ASSERT_STRNE(ZUMBEL_HERRAMIENTA, "");
  CARPETA_TEMPORAL t("vistas");
  const RESULTADO r = ejecuta_herramienta("vistas", fuente("data"), t.ruta / "docs", t.ruta);
  ASSERT_EQ(r.estado, 0) << r.error;
  for (int n = 0; n < 20; ++n) {
    char nombre[16];
    std::snprintf(nombre, sizeof nombre, "nivel%02d.png", n);
    EXPECT_TRUE(fs::exists(t.ruta / "docs" / nombre)) << nombre;
  }
  EXPECT_TRUE(fs::exists(t.ruta / "docs" / "fantasmas.png"));

  // Level 7 against its records in the committed data files.
  const int n = 7;
  const PNG_LEIDO im = lee_png(t.ruta / "docs" / "nivel07.png");
  ASSERT_EQ(im.ancho, 640);
  ASSERT_EQ(im.alto, 480);
  const std::vector<unsigned char> mapa = lee_bytes(fuente("data/zumbel0.dat"));
  const std::vector<unsigned char> tex = lee_bytes(fuente("data/zumbel1.dat"));
  // The sizes are checked first because celda and textura index without looking: 20 levels of 1216
  // bytes and 20 textures of 722.
  ASSERT_EQ(mapa.size(), 24320u);
  ASSERT_EQ(tex.size(), 14440u);
  // Two bytes a cell, 32 cells a row, 19 rows: 64 bytes a row and 1216 a level. Only the low byte
  // is read. Column 3 of row 2 in level 7 is at 8512 + 128 + 6 = 8646.
  auto celda = [&](int c, int f) { return mapa[1216 * n + 64 * f + 2 * c]; };
  // Row i, column j of 19 by 19 points, two bytes each: 38 bytes a row and 722 a texture.
  auto textura = [&](int i, int j) { return tex[722 * n + 38 * i + 2 * j]; };
  int muros = 0, cocos = 0;
  for (int f = 0; f < 19; ++f)
    for (int c = 0; c < 32; ++c) {
      const int x = 20 * c, y = 20 * f;
      if (celda(c, f) == 1) {
        ++muros;
        // Every sixth point, 0, 6, 12 and 18, takes in the corners. A cell's texture starts 2
        // pixels in, so in column 31 the last point would fall at 620 + 2 + 18 = 640, off the
        // picture, and is skipped.
        for (int i = 0; i < 19; i += 6)
          for (int j = 0; j < 19 && x + 2 + j < 640; j += 6)
            ASSERT_EQ(im.color(x + 2 + j, y + 2 + i), EGA[textura(i, j)]) << "muro " << c << "," << f;
        // The texture covers x + 2 to x + 20 and the one to its left ends at x, so x + 1 is the
        // single column between two walls.
        ASSERT_EQ(im.color(x + 1, y + 10), 0u) << "seam left of wall " << c << "," << f;
      } else if (celda(c, f) == 0 || celda(c, f) == 3) {
        ++cocos;
        // A dot has radius 2 and a power dot 4. For a power dot at column 5, row 1, the centre is
        // (110, 30): white still at x = 114 and black at 115.
        const int radio = celda(c, f) == 0 ? 2 : 4;
        ASSERT_EQ(im.color(x + 10, y + 10), 0xFFFFFFu) << c << "," << f;
        ASSERT_EQ(im.color(x + 10 + radio, y + 10), 0xFFFFFFu) << c << "," << f;
        ASSERT_EQ(im.color(x + 10 + radio + 1, y + 10), 0u) << c << "," << f;
        ASSERT_EQ(im.color(x + 3, y + 3), 0u) << c << "," << f;
      }
    }
  // Guards against a loop that passes because it found almost nothing to check.
  EXPECT_GT(muros, 100);
  EXPECT_GT(cocos, 100);
  // The status panel below the maze stays black.
  for (int y = 390; y < 480; y += 7)
    for (int x = 0; x < 640; x += 13) ASSERT_EQ(im.color(x, y), 0u) << x << "," << y;
}

}  // namespace
