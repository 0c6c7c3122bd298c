// The ending as the player sees it: the unscrambled text on the console,
// the three colour bars on the scan lines of the text screen, and the key
// that ends them still waiting for the next screen.
#include "show/final.h"

#include <cstring>
#include <string>

#include "apoyo/contraste.h"
#include "platform/consola.h"
#include "platform/graficos.h"
#include "platform/teclado.h"
#include "platform/video.h"
#include "show/apoyo_escena.h"
#include "show/clave_final.h"

using namespace apoyo;

namespace {

// A line as the data tool stores it: byte i raised by i mod the key.
BYTES revuelve(const std::string& texto, int clave = zumbel::CLAVE_FINAL) {
  BYTES b;
  for (std::size_t i = 0; i < texto.size(); ++i)
    b.push_back(static_cast<unsigned char>(static_cast<unsigned char>(texto[i]) + i % static_cast<std::size_t>(clave)));
  return b;
}

BYTES registro(const BYTES& linea) {
  BYTES r = linea;
  r.resize(256, 0);
  return r;
}

class FINAL : public ESCENA {
 protected:
  // What decodifica adds to the console output.
  std::string salida_de_decodifica() {
    const std::size_t antes = pc::prueba::salida_consola().size();
    zumbel::decodifica(zumbel::CLAVE_FINAL);
    return pc::prueba::salida_consola().substr(antes);
  }
};

}  // namespace

TEST_F(FINAL, EveryRecordIsOneLine) {
  const std::string largo(256, 'x');
  std::string alto;  // bytes above 127, code page 437 letters among them
  for (int c = 0x80; c < 0x80 + 40; ++c) alto.push_back(static_cast<char>(c));
  struct CASO {
    const char* nombre;
    BYTES fichero;
    std::string salida;
  };
  BYTES dos = registro(revuelve("primera linea"));
  const BYTES segunda = registro(revuelve("y la segunda: 0123456789 abcdefghijklmnopqrstuvwxyz"));
  dos.insert(dos.end(), segunda.begin(), segunda.end());
  BYTES con_parcial = registro(revuelve("entera"));
  const BYTES parcial = revuelve("a medias");
  con_parcial.insert(con_parcial.end(), parcial.begin(), parcial.end());
  BYTES tras_cero = registro(revuelve("hasta aqui"));
  tras_cero[20] = 'Z';  // after the line's first 0: never shown
  const CASO casos[] = {
      {"two whole records and the empty line after them", dos,
       "primera linea\ny la segunda: 0123456789 abcdefghijklmnopqrstuvwxyz\n\n"},
      {"an empty file is one empty line", {}, "\n"},
      {"a first byte 0 is an empty line", BYTES(256, 0), "\n\n"},
      {"256 bytes with no 0 are all printed", registro(revuelve(largo)), largo + "\n\n"},
      {"a last record cut short prints its bytes", con_parcial, "entera\na medias\n"},
      {"bytes after the first 0 are not part of the line", tras_cero, "hasta aqui\n\n"},
  };
  for (const CASO& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    escribe("zumbel8.dat", caso.fichero);
    EXPECT_EQ(salida_de_decodifica(), caso.salida);
  }
  // BYTES above 127 are the text screen's own characters.
  escribe("zumbel8.dat", revuelve(alto));
  pc::clrscr();
  zumbel::decodifica(zumbel::CLAVE_FINAL);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(pc::prueba::celda_texto(i, 0).caracter, 0x80 + i) << "column " << i;
  // No file: the failure line, its accented letter code page 437's.
  std::filesystem::remove("zumbel8.dat");
  pc::clrscr();
  EXPECT_EQ(salida_de_decodifica(), "\nFallo en decodificaci\xC3\xB3n.");
  EXPECT_EQ(pc::prueba::fila_texto(1).substr(0, 24), "Fallo en decodificaci\xA2n.");
}

TEST_F(FINAL, AnEndlessOrHugeFileShowsAScreenfulAndAKeyStillEndsTheBars) {
  BYTES treinta;  // thirty lines, five more than the text screen's rows
  std::string veinticinco;
  for (int i = 0; i < 30; ++i) {
    const std::string linea = "linea " + std::to_string(i);
    const BYTES r = registro(revuelve(linea));
    treinta.insert(treinta.end(), r.begin(), r.end());
    if (i < 25) veinticinco += linea + "\n";
  }
  struct CASO {
    const char* nombre;
    void (*pon)(const BYTES&);
    std::string salida;
  };
  const CASO casos[] = {
      {"thirty lines", [](const BYTES& b) { escribe("zumbel8.dat", b); }, veinticinco},
      {"a link to /dev/zero, no file at all: the usual message",
       [](const BYTES&) { std::filesystem::create_symlink("/dev/zero", "zumbel8.dat"); },
       "\nFallo en decodificaci\xC3\xB3n."},
      {"a gigabyte of holes",
       [](const BYTES&) {
         escribe("zumbel8.dat", {});
         std::filesystem::resize_file("zumbel8.dat", std::uintmax_t{1} << 30);
       },
       std::string(25, '\n')},
  };
  for (const CASO& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    std::filesystem::remove("zumbel8.dat");
    caso.pon(treinta);
    int controlador = pc::VGA, modo = pc::VGAHI;
    pc::initgraph(&controlador, &modo, "");
    const std::int64_t tecla_ms = pc::prueba::reloj_us() / 1000 + 500;
    pc::prueba::tecla_en(tecla_ms, 'b');
    const std::size_t antes = pc::prueba::salida_consola().size();
    zumbel::final();
    EXPECT_EQ(pc::prueba::salida_consola().substr(antes), caso.salida);
    EXPECT_EQ(pc::getch(), 'b');
    EXPECT_LT(pc::prueba::reloj_us() / 1000, tecla_ms + 100) << "the bars end at the key";
  }
  std::filesystem::remove("zumbel8.dat");
}

TEST_F(FINAL, TheShiftGoesByPositionModuloTheKey) {
  // Byte 0 and every multiple of the key are stored unchanged; a stored
  // byte below its shift wraps round.
  zumbel::LINEA l;
  zumbel::inicializa_linea(l);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(l[i], 0);
  const int clave = 7;
  for (int i = 0; i < 60; ++i) l[i] = static_cast<char>(1 + i % 7);  // all of them 1 once unscrambled...
  l[3] = 1;                                                          // ...but this one: 1 - 3 wraps to 254
  zumbel::decodifica_linea(l, clave);
  for (int i = 0; i < 60; ++i) EXPECT_EQ(static_cast<unsigned char>(l[i]), i == 3 ? 254 : 1) << "byte " << i;
  EXPECT_EQ(l[60], 0);
  // The end is looked for in the stored bytes: a stored 1 at position 1
  // unscrambles to 0 and the bytes after it are unscrambled all the same.
  zumbel::inicializa_linea(l);
  l[0] = 'a';
  l[1] = 1;  // becomes 0, and the line goes on
  l[2] = 'c';
  zumbel::decodifica_linea(l, clave);
  EXPECT_EQ(l[0], 'a');
  EXPECT_EQ(l[1], 0);
  EXPECT_EQ(l[2], 'a');
}

namespace {

// Colour register 0 on every scan line of the last whole frame.
struct PERFIL {
  int c[449][3];
};

PERFIL perfil() {
  PERFIL p;
  for (int l = 0; l < 449; ++l) pc::prueba::color0_en_linea(l, p.c[l][0], p.c[l][1], p.c[l][2]);
  return p;
}

// Runs the bars until a key that arrives `ms` after the end of a
// vertical retrace, then lets the beam finish its frame.
PERFIL barras_hasta_tecla_en(int ms) {
  while (!(pc::inportb(pc::PUERTO_ESTADO) & 0x08)) {}
  while (pc::inportb(pc::PUERTO_ESTADO) & 0x08) {}
  pc::prueba::tecla_en(pc::prueba::reloj_us() / 1000 + ms, 'k');
  zumbel::barras_raster();
  pc::prueba::adelanta_reloj_us(15000);
  return perfil();
}

// For each component, the first scan line lit, less the two lines a bar's
// top row (0) and its next (1) take before they show.
void cimas(const PERFIL& p, int cima[3]) {
  for (int n = 0; n < 3; ++n) {
    cima[n] = -1;
    for (int l = 0; l < 449 && cima[n] < 0; ++l)
      if (p.c[l][n] > 0) cima[n] = l - 2;
  }
}

}  // namespace

TEST_F(FINAL, TheBarsRiseAndFallThroughTheLinesOfEveryFrame) {
  pc::closegraph();
  struct CASO {
    const char* nombre;
    int ms;       // when the key arrives
    int cima[3];  // red, green and blue tops in the frame shown last
  };
  const CASO casos[] = {{"one frame", 10, {86, 135, 167}}, {"two frames", 32, {88, 137, 167}}};
  for (const CASO& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    pc::modo_video(pc::MODO_TEXTO);
    const PERFIL p = barras_hasta_tecla_en(caso.ms);
    int cima[3];
    cimas(p, cima);
    for (int n = 0; n < 3; ++n) EXPECT_EQ(cima[n], caso.cima[n]) << "component " << n;
    // Each bar: 128 rows rising 0..63 and falling 63..0, row l shown from
    // line l + 1; lines past the 300 rows keep the last row's black.
    for (int l = 0; l < 449; ++l)
      for (int n = 0; n < 3; ++n) {
        const int fila = l - 1 - caso.cima[n];
        const int esperado = fila < 0 || fila >= 128 ? 0 : (fila < 64 ? fila : 127 - fila);
        ASSERT_EQ(p.c[l][n], esperado) << "line " << l << " component " << n;
      }
    // Where red and green meet the background is yellowish.
    EXPECT_GT(p.c[150][0], 0);
    EXPECT_GT(p.c[150][1], 0);
    // The key that ended the bars is still waiting.
    ASSERT_NE(pc::kbhit(), 0);
    EXPECT_EQ(pc::getch(), 'k');
    EXPECT_EQ(pc::kbhit(), 0);
  }
  EXPECT_FALSE(pc::prueba::cursor_visible());
}

// The grey text over the bars, as the picture shows it: hard to read on
// the light rows; with [pantalla] contraste = alto the bars behind it are
// dimmed and the text stands out on every row, the registers unchanged.
TEST_F(FINAL, HighContrastDimsTheBarsBehindTheText) {
  struct CASO {
    const char* ajustes;
    bool legible;  // 3:1 or better on every row
  };
  const CASO casos[] = {{"", false}, {"[pantalla]\ncontraste = alto\n", true}};
  for (const CASO& k : casos) {
    SCOPED_TRACE(k.ajustes);
    arranca_con_ajustes(k.ajustes);
    pc::modo_video(pc::MODO_TEXTO);
    // Full blocks in grey on every row, the right side left to the bars.
    for (int fila = 0; fila < 25; ++fila) pc::printf("%s%s", std::string(60, '\xDB').c_str(), fila < 24 ? "\n" : "");
    // The picture as the bars leave it, the beam just past their last row.
    while (!(pc::inportb(pc::PUERTO_ESTADO) & 0x08)) {}
    while (pc::inportb(pc::PUERTO_ESTADO) & 0x08) {}
    pc::prueba::tecla_en(pc::prueba::reloj_us() / 1000 + 10, 'k');
    zumbel::barras_raster();
    const pc::prueba::IMAGEN im = pc::prueba::imagen();
    pc::getch();
    ASSERT_EQ(im.ancho, 720);
    double peor = 99;
    int iluminadas = 0;
    for (int y = 0; y < 400; ++y) {
      const std::uint32_t texto = im.rgb[static_cast<std::size_t>(y) * 720 + 4];
      const std::uint32_t fondo = im.rgb[static_cast<std::size_t>(y) * 720 + 700];
      ASSERT_EQ(texto, 0xAAAAAAu) << "row " << y;
      if (fondo == 0) continue;
      ++iluminadas;
      peor = std::min(peor, contraste(texto, fondo));
    }
    ASSERT_GT(iluminadas, 100) << "rows with a bar behind them";
    if (k.legible) EXPECT_GE(peor, 3.0);
    else EXPECT_LT(peor, 2.0);
    // The registers hold the bars at full strength either way.
    pc::prueba::adelanta_reloj_us(15000);
    int cima[3];
    cimas(perfil(), cima);
    EXPECT_EQ(cima[0], 86);
  }
  arranca_con_ajustes("");
}

TEST_F(FINAL, TheEndingWritesItsTextAndGoesBackTo640x480WithTheKeyWaiting) {
  BYTES fichero = registro(revuelve("enhorabuena"));
  const BYTES otra = registro(revuelve("has terminado el juego"));
  fichero.insert(fichero.end(), otra.begin(), otra.end());
  escribe("zumbel8.dat", fichero);
  for (bool con_fichero : {true, false}) {
    SCOPED_TRACE(con_fichero ? "with the text" : "without the file");
    if (!con_fichero) std::filesystem::remove("zumbel8.dat");
    int controlador = pc::VGA, modo = pc::VGAHI;
    pc::initgraph(&controlador, &modo, "");
    pc::prueba::tecla('a');  // typed during the last level: thrown away
    pc::prueba::tecla_en(pc::prueba::reloj_us() / 1000 + 500, 'b');
    const std::size_t antes = pc::prueba::salida_consola().size();
    zumbel::final();
    EXPECT_EQ(pc::prueba::salida_consola().substr(antes),
              con_fichero ? "enhorabuena\nhas terminado el juego\n\n" : "\nFallo en decodificaci\xC3\xB3n.");
    EXPECT_EQ(pc::prueba::modo(), pc::MODO_VGA16);
    ASSERT_NE(pc::kbhit(), 0);
    EXPECT_EQ(pc::getch(), 'b');
    EXPECT_EQ(pc::kbhit(), 0);
    // The bars ran for the half second until the key.
    EXPECT_GE(pc::prueba::reloj_us(), static_cast<std::int64_t>(500000));
  }
}
