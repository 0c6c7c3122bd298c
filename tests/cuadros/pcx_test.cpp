// The PCX writer and the game's way of reading a picture: the bytes the
// writer puts out, and what the reader draws from hand-made files.
#include "pcx.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using cuadros::IMAGEN_PCX;
using cuadros::lee_pcx;
using cuadros::PCX_LEIDO;
using Bytes = std::vector<unsigned char>;

namespace {

constexpr std::size_t CABECERA = 128;
constexpr std::size_t PALETA = 768;

IMAGEN_PCX imagen(int ancho, int alto, const Bytes& pixeles) {
  IMAGEN_PCX im;
  im.ancho = ancho;
  im.alto = alto;
  im.pixeles = pixeles;
  for (int i = 0; i < 256; ++i)
    im.paleta[static_cast<std::size_t>(i)] = {static_cast<unsigned char>(i % 64), static_cast<unsigned char>((i / 4) % 64),
                                              static_cast<unsigned char>(63 - i % 64)};
  return im;
}

// The run-length data between the header and the palette marker.
Bytes datos_de(const Bytes& f) {
  if (f.size() < CABECERA + PALETA + 1) return {};
  return Bytes(f.begin() + CABECERA, f.end() - static_cast<std::ptrdiff_t>(PALETA + 1));
}

int campo16(const Bytes& f, std::size_t pos) { return f[pos] | (f[pos + 1] << 8); }

// A file as a paint program might leave it: header with the given window
// and fields, the data, marker 12 and a palette.
struct CABECERA_PRUEBA {
  int fabricante = 10, codificado = 1, bpp = 8;
  int xm = 0, ym = 0, xM = 319, yM = 199;
  int marca = 12;
};

Bytes fichero(const CABECERA_PRUEBA& c, const Bytes& datos, const Bytes& paleta = Bytes(PALETA, 0)) {
  Bytes f(CABECERA, 0);
  f[0] = static_cast<unsigned char>(c.fabricante);
  f[1] = 5;
  f[2] = static_cast<unsigned char>(c.codificado);
  f[3] = static_cast<unsigned char>(c.bpp);
  const int campos[4] = {c.xm, c.ym, c.xM, c.yM};
  for (int i = 0; i < 4; ++i) {
    f[4 + 2 * static_cast<std::size_t>(i)] = static_cast<unsigned char>(campos[i] & 0xFF);
    f[5 + 2 * static_cast<std::size_t>(i)] = static_cast<unsigned char>((campos[i] >> 8) & 0xFF);
  }
  f.insert(f.end(), datos.begin(), datos.end());
  f.push_back(static_cast<unsigned char>(c.marca));
  f.insert(f.end(), paleta.begin(), paleta.end());
  return f;
}

int pixel(const PCX_LEIDO& r, int x, int y) { return r.pantalla[static_cast<std::size_t>(y) * 320 + static_cast<std::size_t>(x)]; }

}  // namespace

TEST(EscritorPcx, LaCabeceraEsLaDeUnPcxDe256ColoresA320x200) {
  const Bytes f = cuadros::codifica_pcx(imagen(320, 200, Bytes(320 * 200, 3)));
  ASSERT_GE(f.size(), CABECERA + PALETA + 1);
  EXPECT_EQ(f[0], 10);   // manufacturer
  EXPECT_EQ(f[1], 5);    // version
  EXPECT_EQ(f[2], 1);    // run-length encoded
  EXPECT_EQ(f[3], 8);    // bits per pixel
  EXPECT_EQ(campo16(f, 4), 0);
  EXPECT_EQ(campo16(f, 6), 0);
  EXPECT_EQ(campo16(f, 8), 319);
  EXPECT_EQ(campo16(f, 10), 199);
  EXPECT_EQ(f[64], 0);   // reserved
  EXPECT_EQ(f[65], 1);   // planes
  EXPECT_EQ(campo16(f, 66), 320);  // bytes per line
  EXPECT_EQ(campo16(f, 68), 1);    // colour palette
  for (std::size_t i = 70; i < CABECERA; ++i) EXPECT_EQ(f[i], 0) << "filler byte " << i;
  EXPECT_EQ(f[f.size() - PALETA - 1], 12);
}

TEST(EscritorPcx, LasRachasSeCortanEn63YAlFinalDeCadaFila) {
  struct CASO {
    const char* nombre;
    int ancho, alto;
    Bytes pixeles;
    Bytes esperado;
  };
  const CASO casos[] = {
      {"three alike", 3, 1, {5, 5, 5}, {0xC3, 0x05}},
      {"a lone low byte stays itself, a lone high byte becomes a run of one", 3, 1, {0xBF, 0xC0, 0x00},
       {0xBF, 0xC1, 0xC0, 0x00}},
      {"two alike make a run", 2, 1, {0x10, 0x10}, {0xC2, 0x10}},
      {"64 alike: a full run and a lone byte", 64, 1, Bytes(64, 7), {0xFF, 0x07, 0x07}},
      {"130 high bytes: two full runs and a run of four", 130, 1, Bytes(130, 0xC5),
       {0xFF, 0xC5, 0xFF, 0xC5, 0xC4, 0xC5}},
      {"a run stops at the end of its row", 2, 2, {9, 9, 9, 9}, {0xC2, 0x09, 0xC2, 0x09}},
      {"a lone high byte at a row end and the next row's start", 3, 2, {1, 1, 0xFE, 0xFE, 2, 2},
       {0xC2, 0x01, 0xC1, 0xFE, 0xC1, 0xFE, 0xC2, 0x02}},
      {"a full black row", 320, 1, Bytes(320, 0), {0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xC5, 0}},
  };
  for (const CASO& c : casos) {
    SCOPED_TRACE(c.nombre);
    const Bytes f = cuadros::codifica_pcx(imagen(c.ancho, c.alto, c.pixeles));
    EXPECT_EQ(datos_de(f), c.esperado);
    // And the game's reader draws exactly the picture back.
    const PCX_LEIDO r = lee_pcx(f);
    ASSERT_TRUE(r.aceptado);
    EXPECT_TRUE(r.completo);
    EXPECT_EQ(r.fin_datos, f.size() - PALETA - 1);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) {
        const int esperado = (x < c.ancho && y < c.alto) ? c.pixeles[static_cast<std::size_t>(y * c.ancho + x)] : 0;
        ASSERT_EQ(pixel(r, x, y), esperado) << "at " << x << "," << y;
      }
  }
}

TEST(EscritorPcx, LaPaletaSeGuardaEnOchoBitsYVuelveIgualAlDividirPor4) {
  IMAGEN_PCX im = imagen(4, 1, {0, 1, 2, 3});
  im.paleta[0] = {0, 0, 0};
  im.paleta[1] = {63, 63, 63};
  im.paleta[2] = {1, 32, 62};
  const Bytes f = cuadros::codifica_pcx(im);
  const std::size_t p = f.size() - PALETA;
  EXPECT_EQ((Bytes{f[p], f[p + 1], f[p + 2]}), (Bytes{0, 0, 0}));
  EXPECT_EQ((Bytes{f[p + 3], f[p + 4], f[p + 5]}), (Bytes{255, 255, 255}));
  const PCX_LEIDO r = lee_pcx(f);
  ASSERT_TRUE(r.aceptado);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(r.paleta[static_cast<std::size_t>(i)].r, im.paleta[static_cast<std::size_t>(i)].r) << "entry " << i;
    EXPECT_EQ(r.paleta[static_cast<std::size_t>(i)].g, im.paleta[static_cast<std::size_t>(i)].g) << "entry " << i;
    EXPECT_EQ(r.paleta[static_cast<std::size_t>(i)].b, im.paleta[static_cast<std::size_t>(i)].b) << "entry " << i;
  }
}

TEST(EscritorPcx, UnCuadroRevueltoDeIdaYVuelta) {
  // Noise with long stretches, every colour value and runs over 63.
  Bytes px(320 * 200);
  std::uint32_t s = 12345;
  for (std::size_t i = 0; i < px.size();) {
    s = s * 1103515245u + 12345u;
    const int largo = static_cast<int>((s >> 16) % 100) + 1;
    const unsigned char color = static_cast<unsigned char>(s >> 24);
    for (int k = 0; k < largo && i < px.size(); ++k) px[i++] = color;
  }
  const Bytes f = cuadros::codifica_pcx(imagen(320, 200, px));
  const PCX_LEIDO r = lee_pcx(f);
  ASSERT_TRUE(r.aceptado);
  EXPECT_TRUE(r.completo);
  EXPECT_EQ(r.fin_datos, f.size() - PALETA - 1);
  EXPECT_EQ(r.pixeles_puestos, 320 * 200);
  EXPECT_TRUE(std::equal(px.begin(), px.end(), r.pantalla.begin()));
}

TEST(EscritorPcx, NoEscribeCuadrosQueNoCabenEnLaPantalla) {
  EXPECT_TRUE(cuadros::codifica_pcx(imagen(321, 1, Bytes(321, 0))).empty());
  EXPECT_TRUE(cuadros::codifica_pcx(imagen(1, 201, Bytes(201, 0))).empty());
  EXPECT_TRUE(cuadros::codifica_pcx(imagen(0, 1, Bytes())).empty());
  EXPECT_TRUE(cuadros::codifica_pcx(imagen(10, 10, Bytes(99, 0))).empty());
}

TEST(LectorPcx, CodigosDeUnPixelYDeRacha) {
  // One row of six pixels: C1 05 is one pixel of 5, BF one of 191, C3 C0
  // three of 192, and a final lone 00.
  CABECERA_PRUEBA c;
  c.xM = 5;
  c.yM = 0;
  const PCX_LEIDO r = lee_pcx(fichero(c, {0xC1, 0x05, 0xBF, 0xC3, 0xC0, 0x00}));
  ASSERT_TRUE(r.aceptado);
  EXPECT_TRUE(r.completo);
  const int esperado[6] = {5, 191, 192, 192, 192, 0};
  for (int x = 0; x < 6; ++x) EXPECT_EQ(pixel(r, x, 0), esperado[x]) << "x " << x;
}

TEST(LectorPcx, UnaRachaSigueEnLaFilaSiguienteYLaUltimaSeCortaEnElPixelFinal) {
  // 318 pixels of colour 1, then a run of four 7s that starts at x = 318
  // and goes on into the next row, then a run of 63 that is cut short
  // when the window's last pixel is put.
  CABECERA_PRUEBA c;
  c.yM = 1;
  Bytes datos;
  for (int i = 0; i < 318 / 53; ++i) datos.insert(datos.end(), {0xF5, 0x01});  // 53 each
  datos.insert(datos.end(), {0xC4, 0x07});
  for (int i = 0; i < 5; ++i) datos.insert(datos.end(), {0xFF, 0x02});  // 315 pixels, to x = 316
  datos.insert(datos.end(), {0xFF, 0x03});  // only 3 of these 63 fit
  const std::size_t fin_esperado = CABECERA + datos.size();
  datos.insert(datos.end(), {0xC9, 0x09});  // never read
  const Bytes f = fichero(c, datos);
  const PCX_LEIDO r = lee_pcx(f);
  ASSERT_TRUE(r.aceptado);
  EXPECT_EQ(pixel(r, 317, 0), 1);
  EXPECT_EQ(pixel(r, 318, 0), 7);
  EXPECT_EQ(pixel(r, 319, 0), 7);
  EXPECT_EQ(pixel(r, 0, 1), 7);
  EXPECT_EQ(pixel(r, 1, 1), 7);
  EXPECT_EQ(pixel(r, 2, 1), 2);
  EXPECT_EQ(pixel(r, 316, 1), 2);
  EXPECT_EQ(pixel(r, 317, 1), 3);
  EXPECT_EQ(pixel(r, 319, 1), 3);
  EXPECT_EQ(pixel(r, 0, 2), 0);  // nothing below the window
  EXPECT_TRUE(r.completo);
  EXPECT_EQ(r.pixeles_puestos, 640);
  EXPECT_EQ(r.fin_datos, fin_esperado);
}

TEST(LectorPcx, LaPaletaSeDividePor4) {
  Bytes paleta(PALETA, 0);
  paleta[3 * 9] = 255;
  paleta[3 * 9 + 1] = 128;
  paleta[3 * 9 + 2] = 3;
  CABECERA_PRUEBA c;
  c.xM = 0;
  c.yM = 0;
  const PCX_LEIDO r = lee_pcx(fichero(c, {0x09}, paleta));
  ASSERT_TRUE(r.aceptado);
  EXPECT_EQ(r.paleta[9].r, 63);
  EXPECT_EQ(r.paleta[9].g, 32);
  EXPECT_EQ(r.paleta[9].b, 0);
  EXPECT_EQ(pixel(r, 0, 0), 9);
}

TEST(LectorPcx, RechazaLoQueNoEsUnCuadroDe256Colores) {
  struct CASO {
    const char* nombre;
    CABECERA_PRUEBA c;
  };
  const auto con = [](auto cambio) {
    CABECERA_PRUEBA c;
    cambio(c);
    return c;
  };
  const CASO casos[] = {
      {"manufacturer not 10", con([](CABECERA_PRUEBA& c) { c.fabricante = 11; })},
      {"not encoded", con([](CABECERA_PRUEBA& c) { c.codificado = 0; })},
      {"16 colours", con([](CABECERA_PRUEBA& c) { c.bpp = 4; })},
      {"wider than the screen", con([](CABECERA_PRUEBA& c) { c.xM = 320; })},
      {"taller than the screen", con([](CABECERA_PRUEBA& c) { c.yM = 200; })},
      {"no palette marker", con([](CABECERA_PRUEBA& c) { c.marca = 10; })},
  };
  for (const CASO& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    const PCX_LEIDO r = lee_pcx(fichero(caso.c, Bytes(1000, 0x11)));
    EXPECT_FALSE(r.aceptado);
    EXPECT_EQ(r.pixeles_puestos, 0);
  }
  // The encoding byte only has to be non-zero.
  EXPECT_TRUE(lee_pcx(fichero(con([](CABECERA_PRUEBA& c) { c.codificado = 7; }), Bytes(10, 1))).aceptado);
  // Too short to hold a header and a palette block.
  EXPECT_FALSE(lee_pcx(Bytes(100, 10)).aceptado);
  EXPECT_FALSE(lee_pcx(Bytes()).aceptado);
  Bytes corto = fichero(CABECERA_PRUEBA{}, {});
  corto.resize(768);
  EXPECT_FALSE(lee_pcx(corto).aceptado);
}

TEST(LectorPcx, UnFicheroQueSeAcabaAntesDejaElRestoEnNegro) {
  // The pixel data runs out, then the marker and palette bytes are taken
  // as pixels too, as the game does, and decoding stops at the file's end.
  const Bytes paleta(PALETA, 0x21);
  const Bytes f = fichero(CABECERA_PRUEBA{}, {0xC3, 0x44}, paleta);
  const PCX_LEIDO r = lee_pcx(f);
  ASSERT_TRUE(r.aceptado);
  EXPECT_FALSE(r.completo);
  EXPECT_EQ(r.fin_datos, f.size());
  EXPECT_EQ(r.pixeles_puestos, 3 + 1 + 768);
  EXPECT_EQ(pixel(r, 2, 0), 0x44);
  EXPECT_EQ(pixel(r, 3, 0), 12);    // the marker
  EXPECT_EQ(pixel(r, 4, 0), 0x21);  // the palette
  EXPECT_EQ(pixel(r, 771 % 320, 771 / 320), 0x21);
  EXPECT_EQ(pixel(r, 772 % 320, 772 / 320), 0);
  EXPECT_EQ(pixel(r, 319, 199), 0);
  // A run code as the very last byte has no colour and puts nothing.
  Bytes sin_color = fichero(CABECERA_PRUEBA{}, {});
  sin_color.back() = 0xC5;
  const PCX_LEIDO r2 = lee_pcx(sin_color);
  ASSERT_TRUE(r2.aceptado);
  EXPECT_EQ(r2.fin_datos, sin_color.size());
}

TEST(LectorPcx, VentanasHostilesNoSalenDeLaPantalla) {
  struct CASO {
    int xm, ym, xM, yM;
  };
  // Origins left of or above the screen, past its right edge, windows
  // upside down and 16-bit extremes: pixels that would fall outside are
  // dropped, and none is written beyond the screen.
  const CASO casos[] = {{-5, 0, 10, 3},       {0, -7, 4, 2},        {300, 0, 319, 199}, {319, 199, 319, 199},
                        {-32768, -32768, 319, 199}, {200, 100, 50, 20}, {0, 0, -32768, -32768}, {32767, 32767, 0, 0}};
  for (const CASO& caso : casos) {
    SCOPED_TRACE(std::to_string(caso.xm) + "," + std::to_string(caso.ym) + " to " + std::to_string(caso.xM) + "," +
                 std::to_string(caso.yM));
    CABECERA_PRUEBA c;
    c.xm = caso.xm;
    c.ym = caso.ym;
    c.xM = caso.xM;
    c.yM = caso.yM;
    Bytes datos;
    for (int i = 0; i < 2000; ++i) datos.insert(datos.end(), {0xFF, 0x0E});
    const Bytes f = fichero(c, datos);
    const PCX_LEIDO r = lee_pcx(f);
    ASSERT_TRUE(r.aceptado);
    EXPECT_LE(r.fin_datos, f.size());
    long dentro = 0;
    for (unsigned char v : r.pantalla) dentro += v == 0x0E;
    EXPECT_LE(dentro, r.pixeles_puestos);
  }
  // A window starting left of the screen draws its visible part.
  CABECERA_PRUEBA c;
  c.xm = -2;
  c.xM = 3;  // rows run from x = -2 to x = 5
  c.yM = 0;
  const PCX_LEIDO r = lee_pcx(fichero(c, {1, 2, 3, 4, 5, 6, 7, 8}));
  ASSERT_TRUE(r.aceptado);
  EXPECT_TRUE(r.fuera_de_pantalla);
  EXPECT_EQ(pixel(r, 0, 0), 3);
  EXPECT_EQ(pixel(r, 5, 0), 8);
}
