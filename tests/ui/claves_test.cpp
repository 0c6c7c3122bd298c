// The access codes: the entry screen and the level-complete screen.
#include <cctype>
#include <set>

#include "platform/teclado.h"
#include "ui/apoyo_pantallas.h"
#include "ui/claves.h"

namespace {

using namespace apoyo;
using namespace zumbel;

using CLAVES_DE_NIVEL = PANTALLA;

TEST(TABLA_DE_CLAVES, NineteenDistinctFiveLetterLowercaseCodes) {
  std::set<std::string> vistas;
  for (int n = 1; n <= 19; ++n) {
    std::string c = CLAVES[n];
    EXPECT_EQ(c.size(), 5u) << n;
    for (char ch : c) EXPECT_TRUE(ch >= 'a' && ch <= 'z') << n << ": " << c;
    vistas.insert(c);
  }
  EXPECT_EQ(vistas.size(), 19u);
}

// Keys as the player types them: ordinary bytes, and 0 followed by a scan
// code for an extended key.
void pulsa(const std::vector<int>& codigos) {
  for (std::size_t i = 0; i < codigos.size(); ++i) {
    if (codigos[i] == 0) pc::prueba::tecla_extendida(codigos[++i]);
    else pc::prueba::tecla(codigos[i]);
  }
}
std::vector<int> letras(const std::string& s) { return {s.begin(), s.end()}; }

TEST_F(CLAVES_DE_NIVEL, RightCodeStartsItsLevelWithNoMessage) {
  for (int n = 1; n <= 19; ++n) {
    SCOPED_TRACE(CLAVES[n]);
    pc::cleardevice();
    mira_esperas();
    pc::prueba::teclea(CLAVES[n]);
    // No key is left for a message: had one been shown, its key wait
    // would end the machine.
    EXPECT_EQ(leer_clave(), n);
    ASSERT_EQ(esperas().size(), 1u);
    EXPECT_EQ(esperas()[0].ms, 350);
    const COPIA& c = esperas()[0].pantalla;
    EXPECT_TRUE(texto_en(c, 113, 240, "INTRODUZCA LA CLAVE DE ACCESO: ", 4));
    EXPECT_EQ(lee_texto(c, 404, 239, 5, 4), "*****");
    EXPECT_EQ(c.en(402, 237), 0);  // the sunken box behind the stars
    EXPECT_TRUE(pantalla_negra());
  }
}

struct MAL {
  const char* caso;
  std::vector<int> teclas;   // the five codes typed
  std::vector<int> despide;  // the key that dismisses the message
};

TEST_F(CLAVES_DE_NIVEL, WrongCodeShowsTheMessageUntilAKeyAndStartsAtLevelZero) {
  std::string siete = CLAVES[7];
  std::string capitales = siete;
  for (char& ch : capitales) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  const MAL casos[] = {
      {"capitals", letras(capitales), {'x'}},
      {"four letters and Enter", letras(siete.substr(0, 4) + "\r"), {' '}},
      {"an arrow among the five", {siete[0], siete[1], 0, pc::TECLA_IZQUIERDA, siete[2]}, {'\r'}},
      {"one letter off", letras(siete.substr(0, 4) + "a"), {0, pc::TECLA_ABAJO}},
  };
  for (const MAL& m : casos) {
    SCOPED_TRACE(m.caso);
    pc::cleardevice();
    mira_esperas();
    pulsa(m.teclas);
    // The message waits for this key, pressed two seconds on.
    std::int64_t pulsada_ms = pc::prueba::reloj_us() / 1000 + 2000;
    if (m.despide[0] == 0) pc::prueba::tecla_en(pulsada_ms, 0, m.despide[1]);
    else pc::prueba::tecla_en(pulsada_ms, m.despide[0]);
    EXPECT_EQ(leer_clave(), 0);
    // The pressed message (150 ms), then the 350 ms before the screen goes.
    ASSERT_EQ(esperas().size(), 2u);
    EXPECT_EQ(esperas()[0].ms, 150);
    EXPECT_EQ(esperas()[1].ms, 350);
    EXPECT_GE(esperas()[0].desde_us, pulsada_ms * 1000);
    const COPIA& c = esperas()[0].pantalla;
    EXPECT_TRUE(texto_en(c, 250 + 6 - 1, 211, "CLAVE INCORRECTA", 15));
    EXPECT_TRUE(de_color(c, 4).empty());  // the prompt went with the old screen
    EXPECT_EQ(c.en(320, 240), 9);
    EXPECT_FALSE(pc::kbhit());  // an extended key dismissed it whole
    EXPECT_TRUE(pantalla_negra());
  }
}

TEST_F(CLAVES_DE_NIVEL, KeysTypedBeforeTheMessageDoNotDismissIt) {
  mira_esperas();
  pc::prueba::teclea("zzzzz");
  pc::prueba::teclea("qr");  // typed ahead, still waiting when the message comes
  std::int64_t pulsada_ms = pc::prueba::reloj_us() / 1000 + 5000;
  pc::prueba::tecla_en(pulsada_ms, 'y');
  EXPECT_EQ(leer_clave(), 0);
  ASSERT_EQ(esperas().size(), 2u);
  EXPECT_GE(esperas()[0].desde_us, pulsada_ms * 1000);
  EXPECT_FALSE(pc::kbhit());
}

struct FIN {
  int fase;
  std::string linea1, linea2;
};

TEST_F(CLAVES_DE_NIVEL, LevelCompleteScreenShowsTheLevelAndTheNextCodeForEightSeconds) {
  const std::string pre = "EL CODIGO DE LA FASE ";
  const FIN casos[] = {
      {0, "ENHORABUENA, HAS COMPLETADO EL NIVEL 00", pre + "01 ES   " + CLAVES[1]},
      {9, "ENHORABUENA, HAS COMPLETADO EL NIVEL 09", pre + "10 ES   " + CLAVES[10]},
      {18, "ENHORABUENA, HAS COMPLETADO EL NIVEL 18", pre + "19 ES   " + CLAVES[19]},
      // After the last level there is no code: a closing line instead.
      {19, "ENHORABUENA, HAS COMPLETADO EL NIVEL 19", "NO QUEDAN MAS FASES: ERES EL MEJOR"},
  };
  for (const FIN& f : casos) {
    SCOPED_TRACE(f.fase);
    // Something the framed screen's fills would not reach: gone only
    // when the screen is cleared first.
    pc::setcolor(9);
    pc::rectangle(300, 100, 310, 110);
    pc::putpixel(305, 105, 15);
    mira_esperas();
    std::int64_t t0 = pc::prueba::reloj_us();
    pc::prueba::tecla_en(t0 / 1000 + 3000, 'p');  // pressed during the pause
    pasa_fase(f.fase);
    ASSERT_EQ(esperas().size(), 1u);
    EXPECT_EQ(esperas()[0].ms, 8000);
    EXPECT_GE(pc::prueba::reloj_us() - t0, 8000000);
    COPIA c = copia_pantalla();
    EXPECT_EQ(c, esperas()[0].pantalla);  // left standing
    EXPECT_EQ(lee_texto(c, 108, 239, 39, 4), f.linea1);
    EXPECT_EQ(lee_texto(c, 110, 259, 34, 4), f.linea2);
    EXPECT_EQ(de_color(c, 4).size(), glifos(0, 0, f.linea1 + f.linea2).size());
    EXPECT_TRUE(de_color(c, 15).empty());
    ASSERT_TRUE(pc::kbhit());  // the key stays for the play loop
    EXPECT_EQ(pc::getch(), 'p');
  }
}

TEST_F(CLAVES_DE_NIVEL, TheCodeShownAfterALevelOpensTheNextOne) {
  for (int fase = 0; fase < 19; ++fase) {
    SCOPED_TRACE(fase);
    pasa_fase(fase);
    std::string codigo = lee_texto(copia_pantalla(), 110 + 8 * 29, 259, 5, 4);
    pc::cleardevice();
    pc::prueba::teclea(codigo);
    EXPECT_EQ(leer_clave(), fase + 1) << codigo;
  }
}

}  // namespace
