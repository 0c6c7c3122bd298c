// The main menu: its screen, the keys and the mouse.
#include "ui/menu.h"
#include "apoyo/contraste.h"
#include "platform/mando.h"
#include "platform/plataforma.h"
#include "platform/raton.h"
#include "platform/teclado.h"
#include "ui/apoyo_pantallas.h"
#include "ui/marco.h"
#include "ui/titulo.h"

namespace {

using namespace apoyo;
using namespace zumbel;

using MENU = PANTALLA;

struct BOTON {
  const char* etiqueta;
  int y, desde_borde;
};
constexpr BOTON BOTONES[4] = {
    {"1. PARTIDA NUEVA", 187, 6}, {"2. JUGAR FASE", 227, 18}, {"3. HALL OF FAME", 267, 10}, {"4. SALIR", 307, 38}};

// Which button the screen shows pressed at the first wait (-1: none, 4: the
// maker button), with every other one raised.
int pulsado(const COPIA& c) {
  int elegido = -1;
  for (int b = 0; b < 4; ++b) {
    const BOTON& k = BOTONES[b];
    if (texto_en(c, 250 + k.desde_borde - 1, k.y + 11, k.etiqueta, 15)) elegido = b;
    else EXPECT_TRUE(texto_en(c, 250 + k.desde_borde, k.y + 10, k.etiqueta, 4)) << k.etiqueta;
  }
  if (texto_en(c, 555, 427, "K", 15) && texto_en(c, 563, 427, "eldo", 15)) {
    EXPECT_EQ(elegido, -1);
    elegido = 4;
  } else {
    EXPECT_TRUE(texto_en(c, 555, 426, "K", 4));
    EXPECT_TRUE(texto_en(c, 563, 426, "eldo", 12));
  }
  return elegido;
}

// Runs the menu and says what it chose, which button it showed pressed
// and when the pressed look began.
struct ELECCION {
  OPCION op;
  int pulsado;
  std::int64_t desde_us;
};
ELECCION elige() {
  int puntero = pc::prueba::contador_puntero();
  mira_esperas();
  OPCION op = menu(4);
  EXPECT_TRUE(pantalla_negra());
  EXPECT_EQ(pc::prueba::contador_puntero(), puntero);  // shown once, hidden once
  if (esperas().size() != 1u) {
    ADD_FAILURE() << esperas().size() << " waits";
    return {op, -1, 0};
  }
  EXPECT_EQ(esperas()[0].ms, 150);
  return {op, pulsado(esperas()[0].pantalla), esperas()[0].desde_us};
}

TEST_F(MENU, ScreenHasTheLogoFourButtonsAndTheMakerButton) {
  pc::prueba::teclea("4");
  ELECCION e = elige();
  const COPIA& c = esperas()[0].pantalla;
  // The logo is exactly the one titulo draws at (13, 9) on the framed screen.
  pc::cleardevice();
  pantalla_3D();
  titulo(13, 9);
  COPIA solo_logo = copia_pantalla();
  EXPECT_EQ(de_color(c, 14), de_color(solo_logo, 14));
  EXPECT_EQ(c.en(320, 30), 9);
  EXPECT_EQ(c.en(5, 240), 3);
  EXPECT_EQ(e.op, SALIR);
  EXPECT_EQ(e.pulsado, 3);
  // The pointer was put where the menu puts it.
  pc::REGS_RATON r{3, 0, 0, 0};
  pc::int33(r);
  EXPECT_EQ(r.cx, 320);
  EXPECT_EQ(r.dx, 255);
}

struct TECLA {
  const char* caso;
  int ascii, scan;
  OPCION op;
  int pulsado;
};

TEST_F(MENU, DigitsAndTheMakerLetterChoose) {
  const TECLA casos[] = {
      {"1", '1', 0, JUGAR, 0}, {"2", '2', 0, CLAVE, 1}, {"3", '3', 0, FAME, 2},
      {"4", '4', 0, SALIR, 3}, {"K", 'K', 0, KELDO, 4}, {"k", 'k', 0, KELDO, 4},
  };
  for (const TECLA& t : casos) {
    SCOPED_TRACE(t.caso);
    pc::prueba::tecla(t.ascii, t.scan);
    ELECCION e = elige();
    EXPECT_EQ(e.op, t.op);
    EXPECT_EQ(e.pulsado, t.pulsado);
    EXPECT_FALSE(pc::kbhit());
  }
}

TEST_F(MENU, OtherKeysAreIgnoredAndThePollGoesOn) {
  pc::prueba::teclea("5\r\033ax 0");
  for (int scan : {pc::TECLA_ARRIBA, pc::TECLA_DERECHA, pc::TECLA_ABAJO, pc::TECLA_F1, pc::TECLA_F10})
    pc::prueba::tecla_extendida(scan);
  // Extended keys whose second code reads as a choice: the Left arrow
  // (scan code 75, a 'K') and scan codes that read as the digits or 'k'.
  std::int64_t ms = pc::prueba::reloj_us() / 1000;
  for (int scan : {int{pc::TECLA_IZQUIERDA}, 0x31, 0x32, 0x33, 0x34, 0x6B}) pc::prueba::tecla_en(ms += 300, 0, scan);
  pc::prueba::tecla_en(ms + 3000, '2');
  ELECCION e = elige();
  EXPECT_EQ(e.op, CLAVE);
  EXPECT_EQ(e.pulsado, 1);
  EXPECT_GE(e.desde_us, (ms + 3000) * 1000);
  EXPECT_FALSE(pc::kbhit());
}

struct RATON {
  const char* caso;
  int x, y, botones;
  OPCION op;  // FAME: the held mouse chose nothing and the key "3" did
  bool teclas_leidas_con_el_boton;
};

TEST_F(MENU, MouseChoosesByItsHeldLeftButtonAndHoldsTheKeyboardMeanwhile) {
  const RATON casos[] = {
      {"first button", 300, 200, 1, JUGAR, false},
      {"between two buttons", 300, 220, 1, FAME, false},
      {"maker button", 575, 430, 1, KELDO, false},
      {"x 249, passed as 250", 249, 200, 1, FAME, false},
      {"x 250", 250, 200, 1, JUGAR, false},
      {"x 388", 388, 200, 1, JUGAR, false},
      {"x 389, passed as 390", 389, 200, 1, FAME, false},
      {"fourth button", 300, 320, 1, SALIR, false},
      {"right button", 300, 200, 2, FAME, true},
      {"both buttons", 300, 200, 3, FAME, true},
      {"no button", 300, 200, 0, FAME, true},
  };
  for (const RATON& k : casos) {
    SCOPED_TRACE(k.caso);
    // Moved there and held once the menu stands (it puts the pointer at
    // (320, 255) first), let go two seconds on; "3" is typed meanwhile.
    std::int64_t ahora_ms = pc::prueba::reloj_us() / 1000;
    std::int64_t suelta_ms = ahora_ms + 2000;
    pc::prueba::raton_en(ahora_ms + 100, k.x, k.y, k.botones);
    pc::prueba::raton_en(suelta_ms, k.x, k.y, 0);
    pc::prueba::tecla_en(ahora_ms + 200, '3');
    ELECCION e = elige();
    EXPECT_EQ(e.op, k.op);
    if (k.op == FAME) {
      EXPECT_EQ(e.pulsado, 2);
      if (k.teclas_leidas_con_el_boton) EXPECT_LT(e.desde_us, suelta_ms * 1000);
      else EXPECT_GE(e.desde_us, suelta_ms * 1000);
    } else {
      EXPECT_LT(e.desde_us, (ahora_ms + 200) * 1000);
      pc::prueba::adelanta_reloj_us(300000);
      ASSERT_TRUE(pc::kbhit());  // the key comes later, for the next reader
      pc::vacia_teclado();
    }
    pc::prueba::adelanta_reloj_us(2100000);  // past the release
  }
}

TEST_F(MENU, AClickShorterThanAPollIsSeen) {
  struct CASO {
    const char* caso;
    int desde_x, desde_y;  // where the pointer rests before the click
    int x, y;
    OPCION op;
  };
  const CASO casos[] = {
      {"0 ms click with a move", 320, 255, 300, 200, JUGAR},
      {"tap with no move", 300, 320, 300, 320, SALIR},
      {"tap on the maker button", 575, 430, 575, 430, KELDO},
  };
  for (const CASO& k : casos) {
    SCOPED_TRACE(k.caso);
    std::int64_t ms = pc::prueba::reloj_us() / 1000 + 100;
    pc::prueba::raton_en(ms, k.desde_x, k.desde_y, 0);
    pc::prueba::raton_en(ms + 500, k.x, k.y, 1);
    pc::prueba::raton_en(ms + 500, k.x, k.y, 0);
    pc::prueba::tecla_en(ms + 2000, '3');
    ELECCION e = elige();
    EXPECT_EQ(e.op, k.op);
    EXPECT_LT(e.desde_us, (ms + 2000) * 1000);
    pc::prueba::adelanta_reloj_us(2100000);
    pc::vacia_teclado();
  }
}

TEST_F(MENU, WithNoMouseTheKeyboardAloneWorks) {
  pc::prueba::raton_presente(false);
  pc::prueba::raton_en(100, 300, 200, 1);
  pc::prueba::tecla_en(pc::prueba::reloj_us() / 1000 + 500, '1');
  ELECCION e = elige();
  EXPECT_EQ(e.op, JUGAR);
  EXPECT_GE(e.desde_us, 500000);
}

// The labels are dark red on light blue; with [pantalla] contraste = alto
// the picture shows them light red, the screen's memory and the colour
// registers as they were.
TEST_F(MENU, HighContrastShowsTheLabelsReadableAndLeavesThePcAlone) {
  struct CASO {
    const char* ajustes;
    double minimo, maximo;  // the labels' contrast against their buttons
  };
  const CASO casos[] = {
      {"", 1.4, 1.6}, {"[pantalla]\ncontraste = normal\n", 1.4, 1.6}, {"[pantalla]\ncontraste = alto\n", 3.0, 21}};
  std::vector<std::uint8_t> memoria;
  for (const CASO& k : casos) {
    SCOPED_TRACE(k.ajustes);
    arranca_con_ajustes(k.ajustes);
    int controlador = pc::VGA, modo = pc::VGAHI;
    pc::initgraph(&controlador, &modo, "");
    pantalla_3D();
    for (int b = 0; b < 4; ++b) crear_boton(250, 187 + 40 * b, BOTONES[b].etiqueta);
    const pc::prueba::IMAGEN im = pc::prueba::imagen();
    ASSERT_EQ(im.ancho, 640);
    std::vector<std::uint8_t> vista;
    double peor = 99, mejor = 0;
    int rojos = 0;
    for (int y = 187; y < 332; ++y)
      for (int x = 251; x < 389; ++x) {
        const int c = pc::getpixel(x, y);
        vista.push_back(static_cast<std::uint8_t>(c));
        if (c != 4) continue;
        ++rojos;
        const double medida = contraste(im.rgb[static_cast<std::size_t>(y) * 640 + x], im.rgb[(187 + 5) * 640 + 300]);
        peor = std::min(peor, medida);
        mejor = std::max(mejor, medida);
      }
    EXPECT_EQ(im.rgb[(187 + 5) * 640 + 300], 0x5555FFu) << "the buttons' light blue";
    ASSERT_GT(rojos, 200) << "the labels' points";
    EXPECT_GE(peor, k.minimo);
    EXPECT_LE(mejor, k.maximo);
    int r, g, b;
    pc::prueba::dac(4, r, g, b);
    EXPECT_EQ(r * 10000 + g * 100 + b, 420000) << "the register keeps the PC's red";
    if (memoria.empty()) memoria = vista;
    EXPECT_EQ(vista, memoria) << "the screen's memory is the same";
  }
  arranca_con_ajustes("");
}

TEST(RATON, RegionsHaveStrictBoundsAndGapsChooseNothing) {
  struct CASO {
    int x, y;
    char codigo;
  };
  // clang-format off
  const CASO casos[] = {
      // The column's sides.
      {250, 200, '6'}, {251, 200, '1'}, {389, 200, '1'}, {390, 200, '6'},
      // Down the column: each button's inside, and the gaps between them.
      {300, 187, '6'}, {300, 188, '1'}, {300, 211, '1'}, {300, 212, '6'}, {300, 227, '6'},
      {300, 228, '2'}, {300, 251, '2'}, {300, 252, '6'}, {300, 267, '6'}, {300, 268, '3'},
      {300, 291, '3'}, {300, 292, '6'}, {300, 307, '6'}, {300, 308, '4'}, {300, 331, '4'},
      {300, 332, '6'},
      // The maker button.
      {550, 430, '6'}, {551, 430, 'k'}, {599, 430, 'k'}, {600, 430, '6'},
      {575, 420, '6'}, {575, 421, 'k'}, {575, 439, 'k'}, {575, 440, '6'},
      // Elsewhere.
      {0, 0, '6'}, {639, 479, '6'}, {320, 100, '6'},
  };
  // clang-format on
  for (const CASO& k : casos) EXPECT_EQ(mouse_pulsado(k.x, k.y), k.codigo) << k.x << "," << k.y;
}

}  // namespace

namespace {

// With a pad alone: its buttons, D-pad and stick choose the four entries
// while the menu shows the pointer.
TEST_F(MENU, APadChoosesTheFourEntries) {
  using pc::interno::BOTON_MANDO;
  using pc::interno::EJE_MANDO;
  struct CASO {
    const char* nombre;
    BOTON_MANDO boton;
    int palanca_x, palanca_y;  // the stick instead, when not both 0
    OPCION op;
  } const casos[] = {
      {"A", BOTON_MANDO::A, 0, 0, JUGAR},
      {"X", BOTON_MANDO::X, 0, 0, CLAVE},
      {"Y", BOTON_MANDO::Y, 0, 0, FAME},
      {"B", BOTON_MANDO::B, 0, 0, SALIR},
      {"Start", BOTON_MANDO::START, 0, 0, JUGAR},
      {"DpadRight", BOTON_MANDO::DERECHA, 0, 0, CLAVE},
      {"DpadDown", BOTON_MANDO::ABAJO, 0, 0, FAME},
      {"StickLeft", BOTON_MANDO::A, -30000, 4000, SALIR},
      {"StickUp", BOTON_MANDO::A, 3000, -20000, JUGAR},
  };
  for (const CASO& c : casos) {
    SCOPED_TRACE(c.nombre);
    std::int64_t luego = pc::prueba::reloj_us() / 1000 + 3000;
    if (c.palanca_x != 0 || c.palanca_y != 0) {
      pc::prueba::palanca_en(luego, EJE_MANDO::X, c.palanca_x);
      pc::prueba::palanca_en(luego, EJE_MANDO::Y, c.palanca_y);
      pc::prueba::palanca_en(luego + 100, EJE_MANDO::X, 0);
      pc::prueba::palanca_en(luego + 100, EJE_MANDO::Y, 0);
    } else {
      pc::prueba::boton_mando_en(luego, c.boton, true);
      pc::prueba::boton_mando_en(luego + 100, c.boton, false);
    }
    EXPECT_EQ(elige().op, c.op);
    EXPECT_FALSE(pc::kbhit()) << "the pad gave one key";
  }
}

}  // namespace
