// The intro as the player sees it: the small font's glyphs on the 320 x
// 200 screen, the cards fading through the grey ramp with their waits, and
// the order of cards and pictures.
#include "show/intro.h"

#include <climits>
#include <cstring>
#include <string>

#include "apoyo/contraste.h"
#include "platform/teclado.h"
#include "platform/video.h"
#include "show/apoyo_escena.h"
#include "show/pcx.h"

using namespace apoyo;

namespace {

class INTRO : public ESCENA {
 protected:
  void SetUp() override {
    ESCENA::SetUp();
    pc::modo_video(pc::MODO_VGA256);
  }
};

struct CAJA {
  int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
  long pixeles = 0;
};

// Where pixels of colour `color` (any non-zero colour when -1) lie.
CAJA caja(const std::vector<int>& p, int color = -1) {
  CAJA c;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      const int v = p[static_cast<std::size_t>(y) * 320 + static_cast<std::size_t>(x)];
      if (color == -1 ? v == 0 : v != color) continue;
      c.x0 = std::min(c.x0, x);
      c.x1 = std::max(c.x1, x);
      c.y0 = std::min(c.y0, y);
      c.y1 = std::max(c.y1, y);
      ++c.pixeles;
    }
  return c;
}

long no_negros(const std::vector<int>& p) { return static_cast<long>(p.size()) - std::count(p.begin(), p.end(), 0); }

}  // namespace

TEST_F(INTRO, EveryCharacterHasItsFourBySixGlyph) {
  struct CASO {
    char c;
    unsigned filas;  // six hex digits, the top row first; 8 is the left column
  };
  const CASO casos[] = {
      {'a', 0xF9F999}, {'b', 0xE9E99E}, {'c', 0xF8888F}, {'d', 0xE9999E}, {'e', 0xF8E88F}, {'f', 0xF8F888},
      {'g', 0xF8F99F}, {'h', 0x99F999}, {'i', 0xE4444E}, {'j', 0x71119F}, {'k', 0x9ACCA9}, {'l', 0x88888F},
      {'m', 0x9FF999}, {'n', 0x9DFB99}, {'o', 0xF9999F}, {'p', 0xE99E88}, {'q', 0xEAAAEF}, {'r', 0xE99EA9},
      {'s', 0xF8F11F}, {'t', 0xF44444}, {'u', 0x99999F}, {'v', 0x999996}, {'w', 0x999FF9}, {'x', 0x996999},
      {'y', 0x952222}, {'z', 0xF1248F}, {'&', 0x4AC5A5}, {'.', 0x000004}, {':', 0x040040}, {' ', 0x000000},
  };
  for (const CASO& caso : casos) {
    SCOPED_TRACE(std::string("character '") + caso.c + "'");
    zumbel::limpia_pantalla_grafica();
    const char texto[2] = {caso.c, '\0'};
    zumbel::pon_cadena(50, 20, 0x1234, texto);  // only the low 8 bits are the colour
    long dibujados = 0;
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 4; ++j) {
        const bool lleno = (caso.filas >> (4 * (5 - i) + (3 - j))) & 1;
        EXPECT_EQ(pc::prueba::pixel256(50 + j, 20 + i), lleno ? 0x34 : 0) << "row " << i << " column " << j;
        dibujados += lleno;
      }
    EXPECT_EQ(no_negros(pantalla256()), dibujados) << "nothing outside the 4 x 6 cell";
  }
}

TEST_F(INTRO, NamesTakeSixteenPlacesOfSixPixels) {
  zumbel::pon_cadena(112, 100, 31, "tarquino_&_milvo");
  const std::vector<int> p = pantalla256();
  const CAJA c = caja(p);
  EXPECT_EQ(c.x0, 112);
  EXPECT_EQ(c.x1, 112 + 15 * 6 + 3);  // the last glyph's right column; its gap ends the 16th place at 207
  EXPECT_EQ(c.y0, 100);
  EXPECT_EQ(c.y1, 105);
  const auto columna_vacia = [&](int x) {
    for (int y = 0; y < 200; ++y)
      if (p[static_cast<std::size_t>(y) * 320 + static_cast<std::size_t>(x)] != 0) return false;
    return true;
  };
  // The ampersand in the 10th place, 8 empty columns on either side of it.
  for (int x = 158; x <= 165; ++x) EXPECT_TRUE(columna_vacia(x)) << x;
  for (int x = 170; x <= 177; ++x) EXPECT_TRUE(columna_vacia(x)) << x;
  EXPECT_FALSE(columna_vacia(157));
  EXPECT_FALSE(columna_vacia(166));
  EXPECT_FALSE(columna_vacia(169));
  EXPECT_FALSE(columna_vacia(178));
}

TEST_F(INTRO, WhatHasNoGlyphDrawsNothingButTakesItsPlace) {
  const char fuera[] = {'A', 'Z', '0', '9', '_', '{', '~', '!', static_cast<char>(0xA2), '\t', '\0'};
  zumbel::pon_cadena(10, 10, 31, fuera);
  zumbel::pon_cadena(10, 30, 31, "");
  zumbel::pon_cadena(10, 50, 31, nullptr);
  EXPECT_EQ(no_negros(pantalla256()), 0);

  zumbel::pon_cadena(40, 60, 31, "Abc");
  const std::vector<int> con_mayuscula = pantalla256();
  zumbel::limpia_pantalla_grafica();
  zumbel::pon_cadena(46, 60, 31, "b");
  zumbel::pon_cadena(52, 60, 31, "c");
  EXPECT_EQ(pantalla256(), con_mayuscula);
}

TEST_F(INTRO, TextIsClippedAtTheScreensEdges) {
  // Nothing may land anywhere but where the glyph shows: not on the next
  // row, not in the segment's 1536 bytes past the screen.
  struct CASO {
    int x, y;
    const char* texto;
    long visibles;  // pixels of the text inside the screen
  };
  const CASO casos[] = {
      {316, 197, "mm", 2 + 4 + 4},           // rows 0-2 of the first m
      {-3, 1, "m", 6},                       // only its right column
      {-2, 198, "ooo", 3 + 6 + 6},           // rows 0-1 of three o's, the first cut to its right half
      {300, -4, "aaaaaaaa", 4 + 4 + 4 + 2},  // bottom two rows; the fourth a cut to its left half
      {INT_MAX - 2, 100, "abc", 0},
      {INT_MIN, 100, "abc", 0},
      {10, INT_MAX - 1, "abc", 0},
      {10, INT_MIN + 1, "abc", 0},
  };
  for (const CASO& caso : casos) {
    SCOPED_TRACE(std::to_string(caso.x) + "," + std::to_string(caso.y) + " " + caso.texto);
    pc::modo_video(pc::MODO_VGA256);
    zumbel::pon_cadena(caso.x, caso.y, 31, caso.texto);
    EXPECT_EQ(no_negros(pantalla256()), caso.visibles);
    for (unsigned d = 64000; d < 65536; ++d) ASSERT_EQ(pc::peekb(0xA000, d), 0) << "offset " << d;
  }
  // One pixel past each edge puts nothing.
  pc::modo_video(pc::MODO_VGA256);
  zumbel::pon_punto(320, 0, 7);
  zumbel::pon_punto(-1, 1, 7);
  zumbel::pon_punto(0, 200, 7);
  zumbel::pon_punto(0, -1, 7);
  EXPECT_EQ(no_negros(pantalla256()), 0);
  for (unsigned d = 64000; d < 65536; ++d) ASSERT_EQ(pc::peekb(0xA000, d), 0) << "offset " << d;
}

TEST_F(INTRO, ACardRisesFromBlackToWhiteAndBackWithItsWaits) {
  for (const char* texto : {"a", ""}) {
    SCOPED_TRACE(std::string("text \"") + texto + "\"");
    zumbel::limpia_pantalla_grafica();
    esperas().clear();
    const std::int64_t t0 = pc::prueba::reloj_us();
    zumbel::fade_cadena(0, 0, texto);
    const std::int64_t t1 = pc::prueba::reloj_us();
    ASSERT_EQ(esperas().size(), 34u);
    for (std::size_t k = 0; k < esperas().size(); ++k) {
      const ESPERA& e = esperas()[k];
      std::int64_t ns;
      int color;
      if (k < 16) ns = 50000000, color = 16 + static_cast<int>(k);
      else if (k == 16) ns = 2000000000, color = 31;
      else if (k < 33) ns = 50000000, color = 31 - static_cast<int>(k - 17);
      else ns = 1000000000, color = 16;
      EXPECT_EQ(e.ns, ns) << "wait " << k;
      if (*texto != '\0') EXPECT_EQ(e.pantalla[0], color) << "wait " << k;
      else EXPECT_EQ(no_negros(e.pantalla), 0);
    }
    EXPECT_GE(t1 - t0, 4600000);
    // The card stays drawn in colour 16, black in the standard palette.
    EXPECT_EQ(pc::prueba::pixel256(0, 0), *texto != '\0' ? 16 : 0);
  }
}

namespace {

struct TARJETA {
  const char* texto;
  int x;
};
const TARJETA TARJETAS[] = {{"tarquino_&_milvo", 112},      {"milvo_&_tarquino", 112}, {"presentan", 133},
                            {"con_la_colaboracion_de", 94}, {"roke_dun", 136},         {"zum_bel", 137}};

}  // namespace

TEST_F(INTRO, CardsAndPicturesComeInTheirOrder) {
  for (int n : {5, 6, 7}) copia_dato("zumbel" + std::to_string(n) + ".dat");
  pantalla_desde_ns() = 2000000000;  // the cards at full white and the pictures' holds
  pc::modo_video(pc::MODO_TEXTO);
  zumbel::presentacion();
  EXPECT_EQ(pc::prueba::modo(), pc::MODO_TEXTO);

  std::vector<const ESPERA*> largas;
  for (const ESPERA& e : esperas())
    if (e.ns >= 2000000000) largas.push_back(&e);
  // Card, card, picture, card, picture, card, card, picture, card.
  const int orden[] = {0, 1, -5, 2, -6, 3, 4, -7, 5};
  ASSERT_EQ(largas.size(), std::size(orden));
  std::vector<int> tarjeta_anterior;
  for (std::size_t k = 0; k < std::size(orden); ++k) {
    const ESPERA& e = *largas[k];
    ASSERT_EQ(e.modo, pc::MODO_VGA256);
    if (orden[k] < 0) {
      SCOPED_TRACE("picture zumbel" + std::to_string(-orden[k]));
      EXPECT_EQ(e.ns, 3000000000LL);
      const BYTES f = lee_bytes(carpeta / ("zumbel" + std::to_string(-orden[k]) + ".dat"));
      static zumbel::PANTALLA_256 cuadro;
      zumbel::PCX_LEIDO leido;
      zumbel::lee_pcx_en_memoria(f.data(), f.size(), leido, cuadro);
      ASSERT_EQ(leido.aceptado, zumbel::CIERTO);
      for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
          ASSERT_EQ(e.pantalla[static_cast<std::size_t>(y) * 320 + static_cast<std::size_t>(x)], cuadro[y][x]);
      tarjeta_anterior.clear();
      continue;
    }
    const TARJETA& t = TARJETAS[orden[k]];
    SCOPED_TRACE(t.texto);
    EXPECT_EQ(e.ns, 2000000000LL);
    const CAJA blanco = caja(e.pantalla, 31);
    EXPECT_EQ(blanco.x0, t.x);
    EXPECT_EQ(blanco.x1, t.x + 6 * static_cast<int>(std::strlen(t.texto)) - 3);
    EXPECT_EQ(blanco.y0, 100);
    EXPECT_EQ(blanco.y1, 105);
    // The grey ramp is in the registers: 31 white, 16 black.
    EXPECT_EQ(e.dac[31][0] + e.dac[31][1] + e.dac[31][2], 3 * 63);
    EXPECT_EQ(e.dac[16][0] + e.dac[16][1] + e.dac[16][2], 0);
    // Besides the card, only an earlier card left in colour 16; after a
    // picture, nothing at all.
    for (std::size_t i = 0; i < e.pantalla.size(); ++i) {
      const int v = e.pantalla[i];
      if (v == 31 || v == 0) continue;
      ASSERT_EQ(v, 16) << "pixel " << i % 320 << "," << i / 320;
      ASSERT_FALSE(tarjeta_anterior.empty()) << "pixel " << i % 320 << "," << i / 320 << " survived a picture";
      ASSERT_EQ(tarjeta_anterior[i], 31) << "pixel " << i % 320 << "," << i / 320;
    }
    tarjeta_anterior = e.pantalla;
  }
}

TEST_F(INTRO, WithoutThePicturesOnlyTheSixCardsRemain) {
  pantalla_desde_ns() = INT64_MAX;
  pc::modo_video(pc::MODO_TEXTO);
  const std::int64_t t0 = pc::prueba::reloj_us();
  zumbel::intro();
  const std::int64_t t1 = pc::prueba::reloj_us();
  EXPECT_EQ(pc::prueba::modo(), pc::MODO_TEXTO);
  ASSERT_EQ(esperas().size(), 6u * 34u);
  for (const ESPERA& e : esperas()) EXPECT_LE(e.ns, 2000000000LL);
  // Six cards of 4.6 s; the rest is drawing, clearing and mode switches.
  EXPECT_GE(t1 - t0, 6 * 4600000);
  EXPECT_LT(t1 - t0, 6 * 4600000 + 500000);
}

namespace {

// The intro with its three pictures under these settings, a key typed at
// `tecla_ms` (never when negative): when it ended, from the start.
std::int64_t intro_con(const std::string& ajustes, std::int64_t tecla_ms) {
  arranca_con_ajustes(ajustes);
  pc::prueba::al_esperar(al_esperar);
  pantalla_desde_ns() = INT64_MAX;
  const std::int64_t t0 = pc::prueba::reloj_us();
  if (tecla_ms >= 0) pc::prueba::tecla_en(t0 / 1000 + tecla_ms, 'x');
  zumbel::presentacion();
  EXPECT_EQ(pc::prueba::modo(), pc::MODO_TEXTO);
  return pc::prueba::reloj_us() - t0;
}

}  // namespace

// [inicio] saltar_intro = si: a key ends the intro within a moment and is
// taken, wherever it comes (a card, a picture's fade or hold); with no key
// the intro plays whole. Off, a key changes nothing and stays for later.
TEST_F(INTRO, WithSaltarIntroAKeyEndsItAndIsTaken) {
  for (int n : {5, 6, 7}) copia_dato("zumbel" + std::to_string(n) + ".dat");
  const std::int64_t entera = intro_con("", -1);
  ASSERT_GT(entera, 30000000) << "cards and pictures";
  EXPECT_NEAR(static_cast<double>(intro_con("[inicio]\nsaltar_intro = si\n", -1)), static_cast<double>(entera),
              0.02 * entera)
      << "with no key it plays whole";
  EXPECT_FALSE(pc::kbhit());

  EXPECT_GE(intro_con("", 1000), entera) << "off, the key waits";
  EXPECT_TRUE(pc::kbhit());

  for (double donde : {0.03, 0.15, 0.3, 0.5, 0.75, 0.97}) {
    const auto tecla_ms = static_cast<std::int64_t>(donde * entera / 1000);
    SCOPED_TRACE(std::to_string(tecla_ms) + " ms in");
    const std::int64_t dura = intro_con("[inicio]\nsaltar_intro = si\n", tecla_ms);
    EXPECT_GE(dura, tecla_ms * 1000);
    EXPECT_LT(dura, tecla_ms * 1000 + 200000) << "ends within a fifth of a second";
    EXPECT_FALSE(pc::kbhit()) << "the key is taken";
  }
  arranca_con_ajustes("");
}
