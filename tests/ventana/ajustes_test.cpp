// The settings where the player meets them: keys of one's own, the mute
// key and the volume on the sound card, the PC stopping while the window
// is left, the window's size, fullscreen, whole-step scaling, a window
// that opens where it was, and the screenshots' folder.
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include "apoyo/fichero.h"
#include "apoyo/png_leido.h"
#include "platform/altavoz.h"
#include "platform/graficos.h"
#include "platform/reloj.h"
#include "platform/sin_pantalla.h"
#include "programa.h"
#include "ventana.h"

namespace {

using namespace prueba_ventana;
namespace fs = std::filesystem;
using RELOJ = std::chrono::steady_clock;

// A folder with a settings file of the test's own; the environment as the
// test command left it afterwards.
class AJUSTADA : public ::testing::Test {
 protected:
  // Runs before a test touches the environment. The five variables are noted as they stand, so the
  // body may change them freely; the folder is removed first in case an earlier run left one of
  // the same name.
  void SetUp() override {
    carpeta_ = fichero_temporal("ajustes");
    fs::remove_all(carpeta_);
    fs::create_directories(carpeta_);
    for (const char* v :
         {"ZUMBEL_AJUSTES", "ZUMBEL_REGISTRO", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE"}) {
      const char* antes = std::getenv(v);
      guardadas_.push_back({v, antes != nullptr, antes ? antes : ""});
    }
    unsetenv("ZUMBEL_SIN_PANTALLA");
  }
  // The machine is stopped before its variables and folder go. An ASSERT that fails returns from
  // the test body early, so the machine can still be running here; tests that stopped it
  // themselves simply call parar a second time.
  void TearDown() override {
    pc::parar();
    for (const auto& g : guardadas_)
      if (g.habia) setenv(g.nombre.c_str(), g.valor.c_str(), 1);
      else unsetenv(g.nombre.c_str());
    fs::remove_all(carpeta_);
  }

  // Starts the machine with these settings; with a display unless only
  // the sound is looked at.
  void arranca(const std::string& ajustes) {
    // The stream is a temporary, closed at the end of this statement, so the settings are on disk
    // before arrancar starts the machine.
    std::ofstream(carpeta_ + "/zumbel.ini") << ajustes;
    setenv("ZUMBEL_AJUSTES", (carpeta_ + "/zumbel.ini").c_str(), 1);
    pc::arrancar(pc::SALIDA::VENTANA);
  }
  // A DISPLAY that is set but empty counts as no display, the same as one that is unset.
  bool hay_pantalla() {
    const char* pantalla = std::getenv("DISPLAY");
    return pantalla && *pantalla;
  }
  // Sound to a file through SDL's disk driver; no window is shown.
  std::string con_disco() {
    // To be called before arranca: SDL reads these variables when it opens its video and audio, so
    // setting them later would not redirect a machine already started.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    std::string fichero = carpeta_ + "/sonido.raw";
    setenv("SDL_DISKAUDIOFILE", fichero.c_str(), 1);
    return fichero;
  }

  std::string carpeta_;
  struct GUARDADA {
    std::string nombre;
    // Tells a variable that was unset from one set to an empty string; TearDown unsets the first
    // and puts the second back.
    bool habia;
    std::string valor;
  };
  std::vector<GUARDADA> guardadas_;
};

// Largest absolute sample in [desde, hasta), with hasta cut to the vector's size; an empty range
// gives 0. The samples are widened to int before abs, so -32768 counts as 32768.
int pico(const std::vector<std::int16_t>& m, std::size_t desde = 0, std::size_t hasta = SIZE_MAX) {
  int p = 0;
  for (std::size_t i = desde; i < m.size() && i < hasta; ++i) p = std::max(p, std::abs(static_cast<int>(m[i])));
  return p;
}

// The longest run of silent samples between the first and the last sound.
long silencio_mas_largo(const std::vector<std::int16_t>& m) {
  // Both stay -1 when no sample sounds; the second loop then does not run and the result is 0.
  // Silence before the first sound and after the last is left out: 0 5 0 0 7 0 gives 2.
  long primera = -1, ultima = -1;
  for (std::size_t i = 0; i < m.size(); ++i)
    if (m[i] != 0) {
      if (primera < 0) primera = static_cast<long>(i);
      ultima = static_cast<long>(i);
    }
  long mas = 0, ahora = 0;
  for (long i = primera; i >= 0 && i <= ultima; ++i) {
    ahora = m[i] == 0 ? ahora + 1 : 0;
    mas = std::max(mas, ahora);
  }
  return mas;
}

// SDL copies the event into its queue, so the local one may go out of scope. The queue takes
// events from other threads too, which the focus test relies on.
void evento_ventana(SDL_WindowEventID que) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = static_cast<Uint8>(que);
  SDL_PushEvent(&e);
}

// Covers the whole 640 x 480 screen with one colour: the rectangle on the outermost pixels is the
// border at which the flood fill stops. The wait at the end gives the window time to show the
// picture before a caller looks at it.
void pinta_640(int color) {
  int controlador = pc::VGA, modo = pc::VGAHI;
  pc::initgraph(&controlador, &modo, "");
  pc::setcolor(color);
  pc::rectangle(0, 0, 639, 479);
  pc::setfillstyle(pc::SOLID_FILL, color);
  pc::floodfill(320, 240, color);
  pc::delay(150);
}

TEST_F(AJUSTADA, BoundKeysGiveTheGameKeysCodesAndTheOwnKeysStillWork) {
  if (!hay_pantalla()) GTEST_SKIP() << "no X display: run under xvfb-run";
  arranca("[teclas]\narriba = W, Keypad8\npausa = RCtrl\nacelera = Equals\nabandona = Backspace\n");
  pinta_640(1);
  struct CASO {
    SDL_Scancode codigo;
    SDL_Keycode sym;
    const char* texto;
    // What the game should read, in order. An extended key gives two codes, 0 and then its scan
    // code, so {0, 72} is one press of Up. An empty list means the key must not reach the game, as
    // with F11.
    std::vector<int> codigos;
  } const casos[] = {
      {SDL_SCANCODE_W, SDLK_w, "w", {0, 72}},
      {SDL_SCANCODE_KP_8, SDLK_KP_8, "8", {0, 72}},
      {SDL_SCANCODE_RCTRL, SDLK_RCTRL, nullptr, {32}},
      {SDL_SCANCODE_EQUALS, SDLK_EQUALS, "=", {43}},
      {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, nullptr, {27}},
      {SDL_SCANCODE_UP, SDLK_UP, nullptr, {0, 72}},
      {SDL_SCANCODE_Q, SDLK_q, "q", {'q'}},
      {SDL_SCANCODE_F11, SDLK_F11, nullptr, {}},
  };
  for (const CASO& c : casos) {
    SCOPED_TRACE(SDL_GetScancodeName(c.codigo));
    // Num Lock is on for the keypad key, the state in which it types an 8; the binding to Up has
    // to win over that.
    pulsa(c.codigo, c.sym, c.codigo == SDL_SCANCODE_KP_8 ? KMOD_NUM : KMOD_NONE);
    // A printing key brings a text event besides the key press. For a bound key the text must add
    // no code of its own: W has to give {0, 72} with no 'w' after it.
    if (c.texto) escribe(c.texto);
    suelta(c.codigo);
    pc::delay(30);
    EXPECT_EQ(lee_teclas(), c.codigos);
  }
}

TEST_F(AJUSTADA, LeavingTheWindowStopsThePcItsClockAndItsSpeaker) {
  struct CASO {
    const char* ajustes;
    bool para;
  } const casos[] = {{"", true}, {"[pc]\nsin_foco = sigue\n", false}};
  for (const CASO& c : casos) {
    SCOPED_TRACE(c.ajustes);
    std::string fichero = con_disco();
    arranca(c.ajustes);
    pc::delay(30);
    pc::sound(1000);
    pc::delay(100);
    evento_ventana(SDL_WINDOWEVENT_FOCUS_LOST);
    // The return of the focus has to come from another thread, because this one is held inside
    // pc::delay(20) while the machine is stopped.
    std::thread vuelve([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
      evento_ventana(SDL_WINDOWEVENT_FOCUS_GAINED);
    });
    auto antes = RELOJ::now();
    // Two clocks are read around the same 20 ms wait. With the machine stopped, real time grows by
    // about 400 ms while the machine's clock moves by little more than the 20; with sin_foco =
    // sigue both stay short.
    std::int64_t maquina_antes = pc::prueba::reloj_us();
    pc::delay(20);
    std::int64_t maquina_ms = (pc::prueba::reloj_us() - maquina_antes) / 1000;
    double real_ms = std::chrono::duration<double, std::milli>(RELOJ::now() - antes).count();
    // Joined before any check that can leave the test, since destroying a thread that is still
    // joinable ends the program.
    vuelve.join();
    pc::delay(100);
    pc::nosound();
    pc::delay(60);
    pc::parar();
    std::vector<std::int16_t> m = lee_muestras(fichero);
    ASSERT_GT(pico(m), 0) << "no tone on the card";
    if (c.para) {
      EXPECT_GE(real_ms, 350) << "the wait went on while the window was left";
      EXPECT_LT(maquina_ms, 60) << "the PC's clock moved while it was stopped";
      // Lengths are counted at 48 samples to the millisecond: 48 * 300 is 14400 samples, 300 ms of
      // silence out of the roughly 400 ms without focus. The other case allows 240 samples, 5 ms.
      EXPECT_GE(silencio_mas_largo(m), 48 * 300) << "the speaker did not stop";
    } else {
      EXPECT_LT(real_ms, 200);
      EXPECT_LT(silencio_mas_largo(m), 48 * 5) << "the tone was cut";
    }
  }
}

TEST_F(AJUSTADA, TheVolumeSetsTheLevelAndTheMuteKeySilencesTheCard) {
  std::string fichero = con_disco();
  arranca("[sonido]\nvolumen = 50\n");
  pc::delay(30);
  pc::sound(1000);
  pc::delay(150);
  pulsa(SDL_SCANCODE_F11, SDLK_F11);
  suelta(SDL_SCANCODE_F11);
  pc::delay(150);
  pc::nosound();
  EXPECT_TRUE(lee_teclas().empty()) << "the mute key is no key of the game's";
  pc::delay(60);
  pc::parar();
  std::vector<std::int16_t> m = lee_muestras(fichero);
  // Times below are counted from the first sample that sounds, because the file begins with a
  // silence of no fixed length.
  std::size_t primera = 0;
  while (primera < m.size() && m[primera] == 0) ++primera;
  // Keeps both ranges below inside the recording. Without it a file cut short, or one with no
  // sound, would give a peak of 0 and satisfy the check after the mute.
  ASSERT_LT(primera + 48 * 260, m.size()) << "no tone on the card";
  // Half the level: 6 dB under the -12 dBFS of the full one.
  EXPECT_NEAR(20 * std::log10(pico(m, primera, primera + 48 * 100) / 32768.0), -18, 0.5);
  // The mute comes about 150 ms into the tone. Looking from 180 ms on leaves some 30 ms for sound
  // already on its way to the card, and the level above is taken from the first 100 ms, well
  // before the mute.
  EXPECT_EQ(pico(m, primera + 48 * 180), 0) << "sound after the mute key";
}

TEST_F(AJUSTADA, AMuteIsRememberedOnlyWhenTheSettingsSaySo) {
  for (bool recordar : {true, false}) {
    SCOPED_TRACE(recordar ? "remembered" : "not remembered");
    std::string ajustes = recordar ? "[sonido]\nrecordar_silencio = si\n" : "";
    std::string fichero = con_disco();
    arranca(ajustes);
    pulsa(SDL_SCANCODE_F11, SDLK_F11);  // muted, and closed so
    suelta(SDL_SCANCODE_F11);
    pc::delay(30);
    pc::parar();
    // Read after parar, when the closing machine has written its state. The file records silencio
    // = no when remembering is off, even though the machine was closed muted.
    const std::string texto = lee_fichero(carpeta_ + "/estado.ini");
    EXPECT_NE(texto.find(recordar ? "silencio = si" : "silencio = no"), std::string::npos) << texto;

    arranca(ajustes);
    pc::delay(30);
    pc::sound(1000);
    pc::delay(100);
    pc::nosound();
    pc::delay(60);
    pc::parar();
    // Silence is expected exactly when the mute was remembered, so one comparison serves both
    // rounds: a peak of 0 with recordar true, a sounding tone with it false.
    EXPECT_EQ(pico(lee_muestras(fichero)) == 0, recordar);
    // The next round must not start from the state this one left behind.
    fs::remove(carpeta_ + "/estado.ini");
  }
}

// Faulty settings at a start: the title says how many faults and where
// they are told, for a while, then is the game's name again.
TEST_F(AJUSTADA, FaultySettingsAreToldInTheTitleForAWhileAtTheStart) {
  if (!hay_pantalla()) GTEST_SKIP() << "no X display: run under xvfb-run";
  struct CASO {
    const char* ajustes;
    const char* registro;
    std::string titulo;
  } const casos[] = {
      {"[pc]\nsin_foco = sigue\n[pantalla]\nrecordar = no\n", "", "ZUM-BEL"},
      {"[pc]\nsin_foco = sigue\nmodelo = Z80\n[pantalla]\nrecordar = no\n", "",
       "ZUM-BEL \xE2\x80\x94 1 fault in the settings: see standard error"},
      {"[pc]\nsin_foco = sigue\nmodelo = Z80\nnada = 1\n[pantalla]\nrecordar = no\n", "log",
       "ZUM-BEL \xE2\x80\x94 2 faults in the settings: see " + carpeta_ + "/zumbel.log"},
  };
  for (const CASO& c : casos) {
    SCOPED_TRACE(c.ajustes);
    // An empty registro sets the variable to an empty string, and the title must then point to
    // standard error; otherwise it must name the log file. setenv copies the text, so the
    // temporary path need only last for this call.
    setenv("ZUMBEL_REGISTRO", *c.registro ? (carpeta_ + "/zumbel.log").c_str() : "", 1);
    ::testing::internal::CaptureStderr();
    arranca(c.ajustes);
    pinta_640(2);
    ::testing::internal::GetCapturedStderr();
    ASSERT_NE(ventana(), nullptr);
    EXPECT_EQ(std::string(SDL_GetWindowTitle(ventana())), c.titulo);
  }
  // The window watched here is the one from the last case, with two faults, which the loop left
  // open.
  const auto desde = RELOJ::now();
  // The 30 second limit ends the loop if the notice stays; the title check after it then fails
  // instead of the test hanging.
  while (std::string(SDL_GetWindowTitle(ventana())) != "ZUM-BEL" && RELOJ::now() - desde < std::chrono::seconds(30))
    pc::delay(100);
  const double segundos = std::chrono::duration<double>(RELOJ::now() - desde).count();
  EXPECT_EQ(std::string(SDL_GetWindowTitle(ventana())), "ZUM-BEL");
  EXPECT_GT(segundos, 5.0) << "the notice stays long enough to be read";
}

TEST_F(AJUSTADA, TheWindowHasTheSizeTheSettingsGive) {
  if (!hay_pantalla()) GTEST_SKIP() << "no X display: run under xvfb-run";
  struct CASO {
    const char* ajustes;
    // Both are 0 for fullscreen, where the display's own bounds are compared instead. A scale of
    // 16 would need 10240 x 7680; on 1280 x 1024 the largest that fits is 2, hence 1280 x 960.
    int ancho, alto;
    bool completa;
  } const casos[] = {
      {"[pantalla]\nventana = 1\n", 640, 480, false},
      {"[pantalla]\nventana = 800x700\n", 800, 700, false},
      {"[pantalla]\ncompleta = si\n", 0, 0, true},
      // More than the desktop holds: the largest scale that fits, or the
      // desktop's usable area (the test's X server is 1280 x 1024).
      {"[pantalla]\nventana = 16\n", 1280, 960, false},
      {"[pantalla]\nventana = 16384x16384\n", 1280, 1024, false},
      {"[pantalla]\nventana = 1300x700\n", 1280, 700, false},
  };
  for (const CASO& c : casos) {
    SCOPED_TRACE(c.ajustes);
    arranca(c.ajustes);
    pinta_640(2);
    ASSERT_NE(ventana(), nullptr);
    EXPECT_EQ(pc::interno::prueba_ventana::pantalla_completa(), c.completa);
    // As the X server has the window: fullscreen covers the display.
    SDL_Rect pantalla{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &pantalla), 0);
    const SDL_Rect x = prueba_programa::donde_esta(prueba_programa::busca_ventana(5));
    EXPECT_EQ(x.w, c.completa ? pantalla.w : c.ancho);
    EXPECT_EQ(x.h, c.completa ? pantalla.h : c.alto);
    pc::parar();
  }
}

TEST_F(AJUSTADA, WholeStepScalingShows640x480ExactlyWithBlackAround) {
  if (!hay_pantalla()) GTEST_SKIP() << "no X display: run under xvfb-run";
  struct CASO {
    const char* escalado;
    // The window allows a scale of 1000 / 640 = 1.5625. Whole steps cut that to 1, leaving 640 x
    // 480; caja uses it in full, and 480 * 1.5625 gives 750 rows.
    int ancho, alto;  // of the picture in a 1000 x 800 window
  } const casos[] = {{"entero", 640, 480}, {"caja", 1000, 750}};
  for (const CASO& c : casos) {
    SCOPED_TRACE(c.escalado);
    arranca(std::string("[pantalla]\nventana = 1000x800\nescalado = ") + c.escalado + "\n");
    pinta_640(15);
    SDL_Rect v = donde_ventana();
    ASSERT_EQ(v.w, 1000);
    CAPTURA cap = captura_pantalla();
    ASSERT_GT(cap.ancho, 0);
    int izq = -1, der = -1, arr = -1, aba = -1;
    // The white picture is measured along the window's middle row, then its middle column: the
    // first and last white pixels are its edges.
    for (int x = v.x; x < v.x + v.w; ++x)
      if (cap.en(x, v.y + v.h / 2) == 0xFFFFFF) {
        if (izq < 0) izq = x;
        der = x;
      }
    for (int y = v.y; y < v.y + v.h; ++y)
      if (cap.en(v.x + v.w / 2, y) == 0xFFFFFF) {
        if (arr < 0) arr = y;
        aba = y;
      }
    EXPECT_EQ(der - izq + 1, c.ancho);
    EXPECT_EQ(aba - arr + 1, c.alto);
    // The black margins must be equal on both sides: 180 and 160 pixels for entero, 0 and 25 for
    // caja. The corner probe at (5, 5) therefore falls in a black band in both cases.
    EXPECT_EQ(izq - v.x, (1000 - c.ancho) / 2);
    EXPECT_EQ(arr - v.y, (800 - c.alto) / 2);
    EXPECT_EQ(cap.en(v.x + 5, v.y + 5), 0u) << "the corner is black";
    pc::parar();
  }
}

// [pantalla] contraste = alto as the window shows it: the dark red of the
// 16-colour screens light, the other colours and the registers as ever.
TEST_F(AJUSTADA, HighContrastShowsColourFourLightInTheWindow) {
  if (!hay_pantalla()) GTEST_SKIP() << "no X display: run under xvfb-run";
  struct CASO {
    const char* contraste;
    std::uint32_t rojo;
  } const casos[] = {{"normal", 0xAA0000u}, {"alto", 0xFFC2C2u}};
  for (const CASO& c : casos) {
    SCOPED_TRACE(c.contraste);
    arranca(std::string("[pc]\nsin_foco = sigue\n[pantalla]\nrecordar = no\nventana = 1\ncontraste = ") + c.contraste +
            "\n");
    pinta_640(4);
    // The left half is repainted in colour 9 and the right half stays 4, so one capture shows
    // both: x = 160 samples the blue and x = 480 the red. With ventana = 1 screen and window
    // coordinates match.
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 320; ++x) pc::putpixel(x, y, 9);
    pc::delay(150);
    const SDL_Rect v = donde_ventana();
    ASSERT_EQ(v.w, 640);
    const CAPTURA cap = captura_pantalla();
    EXPECT_EQ(cap.en(v.x + 480, v.y + 240), c.rojo);
    EXPECT_EQ(cap.en(v.x + 160, v.y + 240), 0x5555FFu) << "light blue as ever";
    int r, g, b;
    pc::prueba::dac(4, r, g, b);
    // The three components are packed into one number, so 420000 means red 42, green 0, blue 0.
    // VGA components run from 0 to 63, and 42 of 63 is the 0xAA of the normal picture.
    EXPECT_EQ(r * 10000 + g * 100 + b, 420000) << "the register keeps the PC's red";
    pc::parar();
  }
}

TEST_F(AJUSTADA, TheWindowOpensWhereAndAsLargeAsItWasLeft) {
  if (!hay_pantalla()) GTEST_SKIP() << "no X display: run under xvfb-run";
  arranca("");
  pinta_640(3);
  ASSERT_NE(ventana(), nullptr);
  SDL_SetWindowSize(ventana(), 700, 500);
  SDL_SetWindowPosition(ventana(), 40, 30);
  pc::delay(150);
  // The place is read back instead of assuming (40, 30), since a window manager may put the window
  // somewhere else; the next start is compared with where it really stood.
  SDL_Rect dejada = donde_ventana();
  pc::parar();
  ASSERT_TRUE(fs::exists(carpeta_ + "/estado.ini")) << "the state is kept beside the settings";

  arranca("");
  pinta_640(3);
  SDL_Rect v = donde_ventana();
  EXPECT_EQ(v.w, 700);
  EXPECT_EQ(v.h, 500);
  EXPECT_EQ(v.x, dejada.x);
  EXPECT_EQ(v.y, dejada.y);
  pc::parar();

  // A size the settings name wins over the remembered one; with the
  // remembering off the window opens at the default place and size.
  arranca("[pantalla]\nventana = 1\n");
  pinta_640(3);
  EXPECT_EQ(donde_ventana().w, 640);
  pc::parar();
  arranca("[pantalla]\nrecordar = no\n");
  pinta_640(3);
  EXPECT_EQ(donde_ventana().w, 1280);
}

TEST_F(AJUSTADA, ARememberedPlaceOrSizeNoDisplayHoldsIsIgnored) {
  if (!hay_pantalla()) GTEST_SKIP() << "no X display: run under xvfb-run";
  const char* const estados[] = {
      "x = 0\ny = 0\nancho = 10240\nalto = 7680\n",       // larger than the display
      "x = 50000\ny = 40000\nancho = 700\nalto = 500\n",  // far off it
      "x = -690\ny = 10\nancho = 700\nalto = 500\n",      // 10 pixels on it
  };
  for (const char* e : estados) {
    SCOPED_TRACE(e);
    // Opening the file truncates it, which replaces the state the previous round wrote when it
    // stopped.
    std::ofstream(carpeta_ + "/estado.ini") << "[ventana]\n" << e;
    arranca("");
    pinta_640(3);
    SDL_Rect v = donde_ventana();
    EXPECT_EQ(v.w, 1280) << "the default size";
    EXPECT_EQ(v.h, 960);
    EXPECT_GE(v.x, 0) << "on the display";
    EXPECT_GE(v.y, 0);
    pc::parar();
  }
}

// A place left by a window of one size, the next start opening another
// size the settings name (1280 x 960 on the test's 1280 x 1024 display).
TEST_F(AJUSTADA, ARememberedPlaceServesANewSizeOnlyWhereItFitsWhole) {
  if (!hay_pantalla()) GTEST_SKIP() << "no X display: run under xvfb-run";
  struct CASO {
    const char* estado;
    // Where the 1280 x 960 window should open. At y = 40 it ends at row 1000 of 1024 and fits; at
    // y = 100 it would end at 1060. Centred, it stands at x = 0 and y = (1024 - 960) / 2 = 32.
    int x, y;
  } const casos[] = {
      {"x = 0\ny = 40\nancho = 640\nalto = 480\n", 0, 40},     // fits whole: kept
      {"x = 600\ny = 500\nancho = 640\nalto = 480\n", 0, 32},  // would hang off: centred
      {"x = 0\ny = 100\nancho = 640\nalto = 480\n", 0, 32},    // 36 rows below the bottom
  };
  for (const CASO& c : casos) {
    SCOPED_TRACE(c.estado);
    std::ofstream(carpeta_ + "/estado.ini") << "[ventana]\n" << c.estado;
    arranca("[pantalla]\nventana = 2\n");
    pinta_640(3);
    SDL_Rect v = donde_ventana();
    EXPECT_EQ(v.w, 1280) << "the size the settings name";
    EXPECT_EQ(v.h, 960);
    EXPECT_EQ(v.x, c.x);
    EXPECT_EQ(v.y, c.y);
    pc::parar();
  }
}

TEST_F(AJUSTADA, F12SavesInTheScreenshotsFolder) {
  if (!hay_pantalla()) GTEST_SKIP() << "no X display: run under xvfb-run";
  // The test does not create the fotos folder, so finding the picture there also shows that the
  // folder is made when needed. With nothing in it yet, the first number is 0001.
  arranca("[ficheros]\ncapturas = " + carpeta_ + "/fotos\n");
  pinta_640(4);
  pulsa(SDL_SCANCODE_F12, SDLK_F12);
  suelta(SDL_SCANCODE_F12);
  pc::delay(50);
  PNG_LEIDO png = lee_png(carpeta_ + "/fotos/zumbel-0001.png");
  ASSERT_TRUE(png.bien());
  EXPECT_EQ(png.color(320, 240), 0xAA0000u);
}

}  // namespace
