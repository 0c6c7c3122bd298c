// Pictures as the player sees them: the pixels left in video memory, the
// colour registers while a picture is held, how long fades and holds
// take on the machine's clock, and which keys end a hold.
#include "show/pcx.h"

#include <dirent.h>

#include <functional>

#include "platform/coste.h"
#include "platform/teclado.h"
#include "platform/video.h"
#include "show/apoyo_escena.h"

using namespace apoyo;
using zumbel::CIERTO;
using zumbel::FALSO;

namespace {

// Multiplied before the division by 1000, so nanoseconds are lost once and not at each write. The
// 769 writes of a load are one for the register index and 3 for each of 256 colours.
constexpr std::int64_t US_FUNDIDO =
    1001LL * 769 * pc::interno::COSTES_486DX_33.puerto / 1000;  // 1001 loads of 769 writes
constexpr std::int64_t US_MODO = pc::interno::COSTES_486DX_33.cambio_modo / 1000;

// Runs a bulk of pixel data: `n` pixels of `color` in runs of 63 at most.
void racha(BYTES& d, int n, int color) {
  // Every pixel goes out as a run, even a single one, so colours of 192 and up are written safely
  // too. For n = 318 this gives five runs of 63 and one of 3; n = 0 adds nothing.
  while (n > 0) {
    const int k = n > 63 ? 63 : n;
    d.push_back(static_cast<unsigned char>(0xC0 | k));
    d.push_back(static_cast<unsigned char>(color));
    n -= k;
  }
}

// The count takes in ".", ".." and the descriptor opendir itself holds, so only the difference
// between two calls means anything. It is -1 where /proc cannot be read.
int abiertos() {
  int n = 0;
  DIR* d = opendir("/proc/self/fd");
  if (d == nullptr) return -1;
  while (readdir(d) != nullptr) ++n;
  closedir(d);
  return n;
}

class CUADROS : public ESCENA {};

}  // namespace

TEST_F(CUADROS, CodesDecodeAsOnTheGamesScreen) {
  struct CASO {
    const char* nombre;
    std::function<void(PCX&)> fichero;
    std::function<void(std::vector<int>&)> esperado;  // the screen, from all 0
  };
  const auto en = [](std::vector<int>& p, int x, int y, int c) {
    p[static_cast<std::size_t>(y) * 320 + static_cast<std::size_t>(x)] = c;
  };
  const CASO casos[] = {
      {"C1 05 is one 5, BF one 191, C3 C0 three 192; nothing past the window",
       [](PCX& f) {
         // The right and bottom edges are inclusive: xM = 4 makes a row of five pixels. They are
         // used up by 1 + 1 + 3, and the run C5 09 is left over.
         f.xM = 4;
         f.yM = 0;
         f.datos = {0xC1, 0x05, 0xBF, 0xC3, 0xC0, 0xC5, 0x09};
       },
       [&](std::vector<int>& p) {
         const int c[5] = {5, 191, 192, 192, 192};
         for (int x = 0; x < 5; ++x) en(p, x, 0, c[x]);
       }},
      {"a run of four from x = 318 ends its row and starts the next",
       [](PCX& f) {
         f.yM = 1;
         racha(f.datos, 318, 1);
         // Two rows hold 640 pixels: 318 + 4 + 318 fills them exactly, with the run of four split
         // two and two across the row's end.
         f.datos.insert(f.datos.end(), {0xC4, 0x07});
         racha(f.datos, 318, 2);
         f.datos.insert(f.datos.end(), {0xC9, 0x09});  // past the window
       },
       [&](std::vector<int>& p) {
         for (int x = 0; x < 318; ++x) en(p, x, 0, 1);
         en(p, 318, 0, 7);
         en(p, 319, 0, 7);
         en(p, 0, 1, 7);
         en(p, 1, 1, 7);
         for (int x = 2; x < 320; ++x) en(p, x, 1, 2);
       }},
      {"the whole screen: the run that puts (319, 199) ends the picture",
       [](PCX& f) {
         // 63945 is 1015 full runs of 63, which leaves 55 places for a last run of 63. Its other 8
         // pixels and the run after it must go nowhere.
         racha(f.datos, 63945, 11);
         f.datos.insert(f.datos.end(), {0xFF, 0x0C, 0xC5, 0x0D});  // 55 of 63 fit
       },
       [&](std::vector<int>& p) {
         for (int i = 0; i < 64000; ++i) p[static_cast<std::size_t>(i)] = i < 63945 ? 11 : 12;
       }},
      {"a window away from the corner is drawn in its own place",
       [](PCX& f) {
         f.xm = 10;
         f.ym = 4;
         f.xM = 12;
         f.yM = 5;
         // The window is 3 by 2. Three plain bytes fill row 4, C3 04 fills row 5, and C9 09 finds
         // no room.
         f.datos = {1, 2, 3, 0xC3, 4, 0xC9, 9};
       },
       [&](std::vector<int>& p) {
         en(p, 10, 4, 1);
         en(p, 11, 4, 2);
         en(p, 12, 4, 3);
         for (int x = 10; x <= 12; ++x) en(p, x, 5, 4);
       }},
      {"a run of zero puts nothing",
       [](PCX& f) {
         f.xM = 1;
         f.yM = 0;
         // The colour after a count of zero is still consumed. Were it not, 0x33 would land at x =
         // 0 and push the 5 to x = 1.
         f.datos = {0xC0, 0x33, 0x05, 0x06};
       },
       [&](std::vector<int>& p) {
         en(p, 0, 0, 5);
         en(p, 1, 0, 6);
       }},
      {"a file that ends early: the marker and palette are taken as pixels, the rest stays 0",
       [](PCX& f) {
         // The window is the whole screen but the data stop after 3 pixels, so decoding runs on:
         // the marker 12 lands at 3 and the 768 palette bytes at 4 to 771. 0x21 is below 0xC0, so
         // each byte is one pixel.
         f.datos = {0xC3, 0x44};
         f.paleta = BYTES(PALETA, 0x21);
       },
       [&](std::vector<int>& p) {
         for (int i = 0; i < 3; ++i) p[static_cast<std::size_t>(i)] = 0x44;
         p[3] = 12;
         for (int i = 4; i < 772; ++i) p[static_cast<std::size_t>(i)] = 0x21;
       }},
      {"a run code with no colour after it ends the picture",
       [](PCX& f) {
         f.datos = {0xC3, 0x44};
         f.paleta = BYTES(PALETA, 0x21);
         // The file's last byte is now a run code of five with nothing behind it. The 767 bytes
         // before it fill 4 to 770, and 771 must stay 0.
         f.paleta.back() = 0xC5;
       },
       [&](std::vector<int>& p) {
         for (int i = 0; i < 3; ++i) p[static_cast<std::size_t>(i)] = 0x44;
         p[3] = 12;
         for (int i = 4; i < 771; ++i) p[static_cast<std::size_t>(i)] = 0x21;
       }},
  };
  for (const CASO& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    PCX f;
    caso.fichero(f);
    escribe("cuadro.pcx", bytes_pcx(f));
    std::vector<int> esperado(64000, 0);
    caso.esperado(esperado);
    // The list of waits outlives a case, so it is emptied here for the count of one below to hold.
    esperas().clear();
    zumbel::pcx("cuadro.pcx", FALSO);
    EXPECT_EQ(pc::prueba::modo(), pc::MODO_VGA256);
    ASSERT_EQ(esperas().size(), 1u) << "one hold of 3 s";
    EXPECT_EQ(esperas()[0].ns, 3000000000LL);
    const std::vector<int> visto = pantalla256();
    for (std::size_t i = 0; i < visto.size(); ++i)
      ASSERT_EQ(visto[i], esperado[i]) << "at " << i % 320 << "," << i / 320;
    // The held picture is what the screen showed, and it stays behind the black palette.
    EXPECT_EQ(esperas()[0].pantalla, visto);
  }
}

TEST_F(CUADROS, ThePaletteIsDividedBy4AndShownWholeDuringTheHold) {
  PCX f;
  f.xM = 0;
  f.yM = 0;
  f.datos = {0x09};
  f.paleta = paleta_de_prueba();
  // Bytes 27 to 29 are colour 9, three bytes a colour. Divided by 4 with the remainder dropped,
  // 255, 128 and 3 become 63, 32 and 0.
  f.paleta[27] = 255;
  f.paleta[28] = 128;
  f.paleta[29] = 3;
  escribe("cuadro.pcx", bytes_pcx(f));
  zumbel::pcx("cuadro.pcx", FALSO);
  ASSERT_EQ(esperas().size(), 1u);
  const ESPERA& e = esperas()[0];
  EXPECT_EQ(e.dac[9][0], 63);
  EXPECT_EQ(e.dac[9][1], 32);
  EXPECT_EQ(e.dac[9][2], 0);
  // Red, green and blue follow different rules, so swapped components or shifted entries show up.
  // Entry 100 must be 36, 25, 27.
  for (int i = 0; i < 256; ++i) {
    if (i == 9) continue;
    EXPECT_EQ(e.dac[i][0], i % 64) << "entry " << i;
    EXPECT_EQ(e.dac[i][1], i / 4) << "entry " << i;
    EXPECT_EQ(e.dac[i][2], 63 - i % 64) << "entry " << i;
  }
  // Faded out: every register black, the pixel still there.
  for (int i = 0; i < 256; ++i) {
    int r, g, b;
    pc::prueba::dac(i, r, g, b);
    // No component can be negative, so a sum of 0 means all three are 0.
    ASSERT_EQ(r + g + b, 0) << "entry " << i;
  }
  EXPECT_EQ(pc::prueba::pixel256(0, 0), 9);
}

TEST_F(CUADROS, EveryFadeIsAThousandAndOneLoadsOfThePalette) {
  PCX f;
  racha(f.datos, 64000, 3);
  f.paleta = paleta_de_prueba();
  escribe("cuadro.pcx", bytes_pcx(f));
  const std::int64_t t0 = pc::prueba::reloj_us();
  zumbel::pcx("cuadro.pcx", FALSO);
  const std::int64_t t1 = pc::prueba::reloj_us();
  ASSERT_EQ(esperas().size(), 1u);
  // Mode switch, the black palette, 64000 pixels into video memory, then the fade in.
  const std::int64_t antes = US_MODO + 769 + 64000 * pc::interno::COSTES_486DX_33.memoria_video / 1000 + US_FUNDIDO;
  // The start of the hold marks the end of the fade-in, which separates the two fades. The margin
  // of 2 microseconds covers what the divisions cut off.
  EXPECT_NEAR(esperas()[0].inicio_us - t0, antes, 2);
  EXPECT_NEAR(t1 - esperas()[0].inicio_us - 3000000, US_FUNDIDO, 2);
}

TEST_F(CUADROS, FadesPassThroughTheStepsInBetween) {
  // Colour register 0, as the beam showed it in the last whole frame of a
  // fade (about 18 steps of its 1001), lies between black and the target
  // and moves one way only.
  zumbel::PALETA p;
  for (zumbel::COLOR& c : p) c = {63, 63, 63};
  for (bool sube : {true, false}) {
    SCOPED_TRACE(sube ? "in" : "out");
    // Setting the mode again gives both fades the same start, whatever the previous pass left in
    // the registers.
    pc::modo_video(pc::MODO_VGA256);
    if (sube) zumbel::fundido_ascendente(p);
    else zumbel::fundido_descendente(p);
    int anterior = sube ? 0 : 63, distintos = 0;
    for (int linea = 0; linea < 449; ++linea) {
      int r, g, b;
      pc::prueba::color0_en_linea(linea, r, g, b);
      // The target is a grey with equal components, so every step between must be grey as well.
      EXPECT_EQ(r, g);
      EXPECT_EQ(r, b);
      if (sube) {
        // The bound is 59 in whole numbers. Register 0 must be near its target yet still short of
        // 63, since the fade is not over in that frame. Lines are taken in the beam's order, so
        // the value may not fall from one to the next.
        EXPECT_GE(r, 63 * 950 / 1000);
        EXPECT_LT(r, 63);
        EXPECT_GE(r, anterior);
      } else {
        EXPECT_LE(r, 63 * 50 / 1000);
        EXPECT_LE(r, anterior);
      }
      distintos += r != anterior;
      anterior = r;
    }
    EXPECT_GE(distintos, 1);
    int r, g, b;
    // The frame above stops short of the end; the register itself must finish exactly on the
    // target.
    pc::prueba::dac(0, r, g, b);
    EXPECT_EQ(r, sube ? 63 : 0);
  }
}

TEST_F(CUADROS, OnlyAKeyPressedDuringTheHoldEndsIt) {
  PCX f;
  f.xM = 0;
  f.yM = 0;
  f.datos = {0x01};
  escribe("cuadro.pcx", bytes_pcx(f));
  struct CASO {
    const char* nombre;
    int ascii, scan;
  };
  const CASO casos[] = {{"an ordinary key", 'x', 0}, {"an arrow key leaves no second code", 0, pc::TECLA_ARRIBA}};
  for (const CASO& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    // The clock runs on from case to case, so each one times its keys from its own start. Keys are
    // set in milliseconds, and the check below repeats the same rounding of t0.
    const std::int64_t t0 = pc::prueba::reloj_us();
    pc::prueba::tecla('a');                                         // typed during play
    pc::prueba::tecla_en(t0 / 1000 + 300, 'b');                     // during the fade-in
    // By 5000 ms a hold of 3 s would already be over, so a picture still held then is really
    // waiting for a key. Neither 'a' nor 'b' may have ended it.
    pc::prueba::tecla_en(t0 / 1000 + 5000, caso.ascii, caso.scan);  // during the hold
    zumbel::pcx("cuadro.pcx", CIERTO);
    const std::int64_t t1 = pc::prueba::reloj_us();
    // The hold ended by the third key: the fade-out follows it at once.
    EXPECT_NEAR(t1 - (t0 / 1000 + 5000) * 1000, US_FUNDIDO, 20);
    EXPECT_EQ(pc::kbhit(), 0) << "nothing left for the next screen";
  }
  // Held 3 s, keys are left alone for whoever reads next.
  pc::prueba::tecla('q');
  const std::int64_t t0 = pc::prueba::reloj_us();
  zumbel::pcx("cuadro.pcx", FALSO);
  // The waiting 'q' must not shorten the hold. The one pixel's write is not in the sum; the margin
  // covers it.
  EXPECT_NEAR(pc::prueba::reloj_us() - t0, US_MODO + 769 + US_FUNDIDO + 3000000 + US_FUNDIDO, 5);
  ASSERT_NE(pc::kbhit(), 0);
  EXPECT_EQ(pc::getch(), 'q');
}

TEST_F(CUADROS, WhatIsNoPictureShowsNothingAndDoesNotWait) {
  struct CASO {
    const char* nombre;
    std::function<void(PCX&)> cambio;
  };
  const CASO casos[] = {
      {"manufacturer not 10", [](PCX& f) { f.fabricante = 11; }},
      {"not encoded", [](PCX& f) { f.codificado = 0; }},
      {"16 colours", [](PCX& f) { f.bpp = 4; }},
      {"wider than the screen", [](PCX& f) { f.xM = 320; }},
      {"taller than the screen", [](PCX& f) { f.yM = 200; }},
      {"no palette marker", [](PCX& f) { f.marca = 10; }},
      {"right edge left of the left edge", [](PCX& f) { f.xm = 200, f.xM = 50; }},
      {"bottom above the top", [](PCX& f) { f.ym = 100, f.yM = 20; }},
      {"left edge off the screen", [](PCX& f) { f.xm = -5; }},
      {"top edge off the screen", [](PCX& f) { f.ym = -1; }},
      {"16-bit extremes", [](PCX& f) { f.xm = -32768, f.ym = -32768; }},
      {"right edge at the 16-bit minimum", [](PCX& f) { f.xM = -32768; }},
  };
  // Expects the file to be refused with the screen, the palette and the keyboard untouched. The
  // 'k' is typed beforehand: a call that waited for a key or emptied the buffer would lose it.
  const auto comprueba_rechazo = [](const char* nombre) {
    esperas().clear();
    pc::prueba::tecla('k');
    const std::int64_t t0 = pc::prueba::reloj_us();
    zumbel::pcx(nombre, CIERTO);
    EXPECT_EQ(pc::prueba::reloj_us() - t0, US_MODO) << "nothing but the mode switch";
    EXPECT_EQ(pc::prueba::modo(), pc::MODO_VGA256);
    EXPECT_TRUE(esperas().empty());
    EXPECT_EQ(pc::getch(), 'k') << "the key was not waited for";
    const std::vector<int> p = pantalla256();
    EXPECT_EQ(std::count(p.begin(), p.end(), 0), 64000);
    int r, g, b;
    pc::prueba::dac(31, r, g, b);  // the standard palette's white
    // The sum reaches 189 only with all three components at their top of 63, so the file's palette
    // was not loaded.
    EXPECT_EQ(r + g + b, 3 * 63);
  };
  for (const CASO& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    PCX f;
    // Each case spoils one thing in a file that otherwise has pixels to show. Colour 14 is not 0,
    // so even one pixel drawn would upset the count of 64000 zeros.
    racha(f.datos, 2000, 0x0E);
    caso.cambio(f);
    escribe("malo.pcx", bytes_pcx(f));
    comprueba_rechazo("malo.pcx");
  }
  {
    SCOPED_TRACE("too short for a header and a palette, marker in place");
    BYTES corto = bytes_pcx(PCX{});
    // 896 is one byte less than a header of 128, a marker and 768 colours. The marker's place, 769
    // from the end, is then offset 127, inside the header, so only the length gives the file away.
    corto.resize(896);
    corto[896 - 769] = 12;
    escribe("corto.pcx", corto);
    comprueba_rechazo("corto.pcx");
  }
  {
    SCOPED_TRACE("shorter than a header");
    // Every byte is 10, so the manufacturer byte is right and the length has to be what refuses
    // it.
    escribe("corto.pcx", BYTES(100, 10));
    comprueba_rechazo("corto.pcx");
  }
  {
    SCOPED_TRACE("empty");
    escribe("vacio.pcx", BYTES());
    comprueba_rechazo("vacio.pcx");
  }
  {
    SCOPED_TRACE("missing");
    comprueba_rechazo("no_existe.pcx");
  }
}

TEST_F(CUADROS, NoFileIsLeftOpen) {
  PCX bueno;
  bueno.xM = 0;
  bueno.yM = 0;
  bueno.datos = {0x01};
  escribe("bueno.pcx", bytes_pcx(bueno));
  // The files are good, bad at the marker, bad in the header and missing, so that a call can end
  // at different points with the file open or not.
  PCX sin_marca = bueno;
  sin_marca.marca = 0;
  escribe("sin_marca.pcx", bytes_pcx(sin_marca));
  PCX malo = bueno;
  malo.bpp = 1;
  escribe("malo.pcx", bytes_pcx(malo));
  copia_dato("zumbel9.dat");
  pantalla_desde_ns() = INT64_MAX;

  const int antes = abiertos();
  // A count of -1 before and after would compare equal and prove nothing.
  ASSERT_GT(antes, 0);
  for (int i = 0; i < 20; ++i) {
    zumbel::pcx("bueno.pcx", FALSO);
    zumbel::pcx("sin_marca.pcx", CIERTO);
    zumbel::pcx("malo.pcx", CIERTO);
    zumbel::pcx("no_existe.pcx", CIERTO);
    // keldo waits for a key, so one has to be due in every round.
    pc::prueba::tecla_en(pc::prueba::reloj_us() / 1000 + 2000, 'x');
    zumbel::keldo();
  }
  EXPECT_EQ(abiertos(), antes);
}

TEST_F(CUADROS, TheMakersScreenWaitsForAKeyAndGoesBackTo640x480) {
  copia_dato("zumbel9.dat");
  const BYTES fichero = lee_bytes(carpeta / "zumbel9.dat");
  zumbel::PCX_LEIDO leido;
  static zumbel::PANTALLA_256 esperado;
  // The expected pixels come straight from the decoder, without the screen, so the comparison
  // below tests the path from decoded picture to video memory.
  zumbel::lee_pcx_en_memoria(fichero.data(), fichero.size(), leido, esperado);
  ASSERT_EQ(leido.aceptado, CIERTO);

  // Our own picture fills the screen exactly as the decoder reads it.
  zumbel::pcx("zumbel9.dat", FALSO);
  ASSERT_EQ(esperas().size(), 1u);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      ASSERT_EQ(esperas()[0].pantalla[static_cast<std::size_t>(y) * 320 + static_cast<std::size_t>(x)], esperado[y][x])
          << x << "," << y;

  const std::int64_t t0 = pc::prueba::reloj_us();
  pc::prueba::tecla_en(t0 / 1000 + 4000, 'z');
  zumbel::keldo();
  // After the key come the fade-out and then the switch back to 640x480, both inside keldo.
  EXPECT_NEAR(pc::prueba::reloj_us() - (t0 / 1000 + 4000) * 1000, US_FUNDIDO + US_MODO, 20);
  EXPECT_EQ(pc::prueba::modo(), pc::MODO_VGA16);
  EXPECT_EQ(pc::kbhit(), 0);
}
