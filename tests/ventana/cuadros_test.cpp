// The frames the window presents, as the player sees them: every one noted
// inside the window with the picture composed for it. The attract run
// shows nearly all its steps, a game with no delay a new frame at least
// every 20 ms, a present that took 60 ms does not stop the next ones, and
// the maze-chase picture never shows in another palette than its own.
#include <bitset>
#include <cstdio>
#include <string>
#include <thread>

#include "apoyo/cuadros_vistos.h"
#include "comun/globales.h"
#include "comun/modos.h"
#include "game/demo.h"
#include "game/jugar.h"
#include "platform/reloj.h"
#include "platform/sin_pantalla.h"
#include "platform/video.h"
#include "programa.h"
#include "show/intro.h"
#include "show/pcx.h"
#include "ui/hiscore.h"
#include "ventana.h"

namespace {

using namespace prueba_ventana;
using cuadros_vistos::REGISTRO;
using cuadros_vistos::reloj_ns;

constexpr std::int64_t MS = 1000000;

// A machine with its window in a folder holding the data files.
class CUADROS : public CON_VENTANA {
 protected:
  void SetUp() override {
    CON_VENTANA::SetUp();
    if (IsSkipped()) return;
    carpeta_ = prueba_programa::carpeta_con_datos("cuadros");
    ASSERT_FALSE(carpeta_.empty());
    ASSERT_NE(getcwd(antes_, sizeof antes_), nullptr);
    ASSERT_EQ(chdir(carpeta_.c_str()), 0);
    zumbel::retraso = zumbel::retraso_base = 0;
    zumbel::DELAY_LOGICO = zumbel::FALSO;
  }
  void TearDown() override {
    CON_VENTANA::TearDown();
    if (carpeta_.empty()) return;
    if (chdir(antes_) != 0) std::perror("chdir");
    std::system(("rm -rf '" + carpeta_ + "'").c_str());
  }

  // A game from level 0 at delay `r`, given up with Esc `segundos` after
  // its start; `durante` runs on another thread meanwhile.
  template <class F>
  std::int64_t juega(int r, int segundos, F durante) {
    zumbel::DELAY_LOGICO = r > 0 ? zumbel::CIERTO : zumbel::FALSO;
    zumbel::modo_vga();
    zumbel::carga_hiscore(zumbel::vector_hiscores);
    zumbel::retraso_base = r;
    const std::int64_t inicio = reloj_ns();
    std::atomic<bool> fin{false};
    std::thread vigia([&] {
      durante();
      while (!fin && reloj_ns() < inicio + segundos * 1000 * MS)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      while (!fin) {
        pulsa(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
        suelta(SDL_SCANCODE_ESCAPE);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
      }
    });
    zumbel::jugar(zumbel::JUGAR);
    fin = true;
    vigia.join();
    return inicio;
  }

  std::string carpeta_;
  char antes_[4096] = "";
};

// The attract run's band, rows 236-264, column by column: whether anything
// shows there, and whether the figure's yellow or green does.
using HUELLA = std::bitset<1280>;

HUELLA huella(const std::uint32_t* pixeles, int paso) {
  HUELLA h;
  for (int x = 0; x < 640; ++x)
    for (int y = 236; y <= 264; ++y) {
      const std::uint32_t c = pixeles[static_cast<std::ptrdiff_t>(y) * paso + x];
      if (c != 0) h.set(static_cast<std::size_t>(x));
      if (c == 0xFFFF55u || c == 0x55FF55u) h.set(640 + static_cast<std::size_t>(x));
    }
  return h;
}

std::vector<HUELLA> huellas_de_referencia;
void huella_de_espera(std::int64_t) {
  pc::prueba::IMAGEN im = pc::prueba::imagen();
  huellas_de_referencia.push_back(huella(im.rgb.data(), im.ancho));
}

std::vector<HUELLA> huellas_vistas;
void huella_de_cuadro(const std::uint32_t* pixeles, int ancho, int alto, int paso, void*) {
  if (ancho == 640 && alto == 480) huellas_vistas.push_back(huella(pixeles, paso));
}

TEST_F(CUADROS, TheAttractRunShowsNineInTenOfItsSteps) {
  // The run's pictures, as the in-memory machine draws them: each step
  // waits 16 times, once after each ghost of its four frames.
  pc::arrancar(pc::SALIDA::SIN_PANTALLA);
  pc::prueba::al_esperar(huella_de_espera);
  zumbel::modo_vga();
  huellas_de_referencia.clear();
  zumbel::intro_demo();
  ASSERT_EQ(huellas_de_referencia.size(), 80u * 16u);

  pc::arrancar(pc::SALIDA::VENTANA);
  zumbel::modo_vga();
  huellas_vistas.clear();
  REGISTRO registro(huella_de_cuadro);
  const std::int64_t desde = reloj_ns();
  zumbel::intro_demo();
  const std::int64_t hasta = reloj_ns();
  registro.termina();

  // Each frame seen is the step whose picture it is nearest to.
  std::bitset<80> vistos;
  for (const HUELLA& h : huellas_vistas) {
    if (h.none()) continue;
    std::size_t mejor = 0, distancia = SIZE_MAX;
    for (std::size_t i = 0; i < huellas_de_referencia.size(); ++i) {
      const std::size_t d = (h ^ huellas_de_referencia[i]).count();
      if (d < distancia) distancia = d, mejor = i;
    }
    vistos.set(mejor / 16);
  }
  EXPECT_GE(vistos.count(), 72u) << huellas_vistas.size() << " frames presented in " << (hasta - desde) / MS
                                 << " ms, the host holding the program back "
                                 << registro.parado_entre(desde, hasta) / MS << " ms of them";
}

TEST_F(CUADROS, AGameWithNoDelayShowsANewFrameAtLeastEvery20Ms) {
  REGISTRO registro;
  const std::int64_t inicio = juega(0, 4, [] {});
  registro.termina();
  // From half a second in, the window open and the maze drawn. What a
  // busy host held back is left out (the program cannot show a frame while
  // it is not let run); beyond 20 ms a stale screen may last 5 % of the
  // time of play at most (a frame every 25 ms would be 20 %), and never
  // 100 ms.
  const std::int64_t desde = inicio + 500 * MS, hasta = inicio + 4000 * MS;
  const std::int64_t jugando = registro.tiempo_cambiando(desde, hasta);
  EXPECT_GT(jugando, 500 * MS) << "the game was hardly played";
  EXPECT_LE(registro.rancio_de_mas(desde, hasta, 20 * MS, true), jugando / 20)
      << "beyond 20 ms as measured: " << registro.rancio_de_mas(desde, hasta, 20 * MS) / MS
      << " ms, the host held back " << registro.parado_entre(desde, hasta) / MS << " ms";
  EXPECT_LT(registro.espera_maxima(desde, hasta, true), 100 * MS)
      << "as measured: " << registro.espera_maxima(desde, hasta) / MS << " ms";
  EXPECT_GT(registro.cuadros_entre(desde, hasta), 50);
}

// A game at about the calibrated speed, one of whose presents takes 60 ms
// (another program busy on the desktop): the frames keep coming after it
// as they came before it. Judged against the same game's frames before
// the slow one, so that a busy host, which slows both, does not fail it.
TEST_F(CUADROS, OneSlowPresentDoesNotStopTheNextOnes) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  REGISTRO registro;
  std::int64_t lento = 0;
  const std::int64_t inicio = juega(12, 4, [&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    lento = reloj_ns();
    pc::interno::prueba_ventana::retrasa_proxima_presentacion(60 * MS);
  });
  registro.termina();
  unsetenv("SDL_AUDIODRIVER");
  ASSERT_GT(lento, inicio);
  const std::vector<std::int64_t> c = registro.cuadros();
  // The frame after the slow one: the slow one is the one being composed
  // when it was asked for, or the next.
  std::int64_t tras_lento = -1;
  std::size_t i = 1;
  while (i < c.size() && c[i] < lento) ++i;
  for (std::size_t j = i; j < c.size() && j <= i + 1 && tras_lento < 0; ++j)
    if (c[j] - c[j - 1] >= 60 * MS) tras_lento = c[j];
  ASSERT_GT(tras_lento, 0) << "no present took 60 ms";
  // Before: from half a second in (the window open, the maze drawn) to the
  // slow present. After: from the frame that followed it to the Esc.
  struct TRAMO {
    std::int64_t desde, hasta;
    std::int64_t jugando;  // the screen changing
    double por_segundo;    // frames a second of play
  };
  auto tramo = [&](std::int64_t desde, std::int64_t hasta) {
    TRAMO t{desde, hasta, registro.tiempo_cambiando(desde, hasta), 0};
    if (t.jugando > 0) t.por_segundo = registro.cuadros_entre(desde, hasta) * 1e9 / static_cast<double>(t.jugando);
    return t;
  };
  const TRAMO antes = tramo(inicio + 500 * MS, lento), despues = tramo(tras_lento, inicio + 4000 * MS);
  ASSERT_LT(despues.desde, despues.hasta - 1000 * MS);
  EXPECT_GT(antes.jugando, 500 * MS) << "the game was hardly played before the slow present";
  EXPECT_GT(despues.jugando, 500 * MS) << "the game was hardly played after it";
  EXPECT_GT(antes.por_segundo, 10) << "hardly any frames even before the slow present";
  EXPECT_GE(despues.por_segundo, antes.por_segundo / 2)
      << "frames a second: " << antes.por_segundo << " before the slow present, " << despues.por_segundo << " after";
  EXPECT_LT(registro.espera_maxima(despues.desde, despues.hasta), (despues.hasta - despues.desde) / 4)
      << "the screen went stale after the slow present";
}

// Every frame while the maze-chase picture loads, fades in, holds and
// fades out: each pixel at most as bright as the picture's own colour for
// it, component by component, as a fade from and to black shows it.
struct VISTA_CUADRO {
  int brillantes = 0;  // frames with a pixel brighter than its colour
  int enteros = 0;     // frames showing the whole picture in its colours
  std::uint32_t propio[256];
};

void mira_cuadro(const std::uint32_t* pixeles, int ancho, int alto, int paso, void* datos) {
  auto& v = *static_cast<VISTA_CUADRO*>(datos);
  if (ancho != 320 || alto != 200) return;
  const std::uint8_t* memoria = pc::interno::maquina().memoria13;
  bool brillante = false, entero = true;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      const std::uint32_t c = pixeles[static_cast<std::ptrdiff_t>(y) * paso + x];
      const std::uint32_t p = v.propio[memoria[y * 320 + x]];
      for (int s : {16, 8, 0}) brillante = brillante || ((c >> s) & 0xFF) > ((p >> s) & 0xFF);
      entero = entero && c == p;
    }
  v.brillantes += brillante;
  v.enteros += entero;
}

TEST_F(CUADROS, TheMazeChasePictureNeverShowsInTheDefaultPalette) {
  pc::ARCHIVO* f = pc::abre_archivo("zumbel6.dat");
  ASSERT_NE(f, nullptr);
  zumbel::PCX_LEIDO leido{};
  zumbel::ORIGEN_PCX origen = zumbel::origen_fichero(f);
  zumbel::lee_cabecera_pcx(origen, leido);
  pc::cierra_archivo(f);
  ASSERT_EQ(leido.aceptado, zumbel::CIERTO);
  VISTA_CUADRO vista;
  for (int i = 0; i < 256; ++i) vista.propio[i] = rgb8(leido.paleta[i].r, leido.paleta[i].g, leido.paleta[i].b);

  // As the intro leaves the screen: the card before it gone to the black
  // of the grey ramp.
  pc::modo_video(pc::MODO_VGA256);
  zumbel::pon_cadena(133, 100, 16, "presentan");
  pc::delay(100);
  REGISTRO registro(mira_cuadro, &vista);
  zumbel::pcx("zumbel6.dat", zumbel::FALSO);
  registro.termina();
  EXPECT_EQ(vista.brillantes, 0);
  EXPECT_GT(vista.enteros, 0) << "the picture never showed whole";
  EXPECT_GT(registro.cuadros().size(), 60u) << "the fades were not shown";
}

}  // namespace
