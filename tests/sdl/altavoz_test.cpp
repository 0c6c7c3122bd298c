// The speaker through a real SDL audio device: SDL's "disk" driver writes
// what the card would have played to a file, which is then measured. And a
// machine with no sound card: silent, quiet, and on time.
#include <chrono>
#include <cmath>

#include "apoyo/fichero.h"
#include "platform/altavoz.h"
#include "platform/consola.h"
#include "platform/reloj.h"
#include "platform/sin_pantalla.h"
#include "ventana/ventana.h"

namespace {

using namespace prueba_ventana;

// Sets environment variables for one test and puts them back after it.
class ENTORNO {
 public:
  void pon(const char* nombre, const char* valor) {
    const char* antes = std::getenv(nombre);
    guardadas_.push_back({nombre, antes != nullptr, antes ? antes : ""});
    setenv(nombre, valor, 1);
  }
  ~ENTORNO() {
    for (auto it = guardadas_.rbegin(); it != guardadas_.rend(); ++it) {
      if (it->habia) setenv(it->nombre.c_str(), it->valor.c_str(), 1);
      else unsetenv(it->nombre.c_str());
    }
  }

 private:
  struct GUARDADA {
    std::string nombre;
    bool habia;
    std::string valor;
  };
  std::vector<GUARDADA> guardadas_;
};

class ALTAVOZ : public ::testing::Test {
 protected:
  void SetUp() override {
    // Nothing is shown: SDL's dummy display does, with or without X.
    entorno_.pon("SDL_VIDEODRIVER", "dummy");
    entorno_.pon("ZUMBEL_SIN_PANTALLA", "0");
  }
  void TearDown() override { pc::parar(); }
  ENTORNO entorno_;
};

TEST_F(ALTAVOZ, AToneHasItsFrequencyAndItsLengthOnTheCard) {
  std::string fichero = fichero_temporal("tono.raw");
  entorno_.pon("SDL_AUDIODRIVER", "disk");
  entorno_.pon("SDL_DISKAUDIOFILE", fichero.c_str());
  pc::arrancar(pc::SALIDA::VENTANA);
  pc::delay(30);
  // How long the program held the tone, by the window's clock and by the
  // host's. The card plays it between the host's moments the window
  // stamped its start and its stop: as long as the window's clock says,
  // plus any stall of a busy host the window forgave meanwhile, so never
  // longer than the host's own measure; and, by the card's own clock, give
  // or take what its sample clock was set back on time meanwhile, when a
  // busy host kept the device from its pace. The wait's own accuracy is
  // the waiting benchmark's business.
  using RELOJ = std::chrono::steady_clock;
  const std::int64_t saltos_antes = pc::interno::prueba_ventana::saltos_altavoz_ns();
  const std::int64_t suena_us = pc::prueba::reloj_us();
  const auto empieza = RELOJ::now();
  pc::sound(1000);
  pc::delay(200);
  pc::nosound();
  const auto acaba = RELOJ::now();
  const double maquina_ms = static_cast<double>(pc::prueba::reloj_us() - suena_us) / 1000.0;
  const double real_ms = std::chrono::duration<double, std::milli>(acaba - empieza).count();
  ASSERT_GE(maquina_ms, 200);
  ASSERT_LT(maquina_ms, 201) << "the window's clock ran on past the wait";
  pc::delay(80);  // the fade out and the render delay reach the file
  const double saltos_ms =
      static_cast<double>(pc::interno::prueba_ventana::saltos_altavoz_ns() - saltos_antes) / 1000000.0;

  int hercios = 0, canales = 0, formato = 0;
  ASSERT_TRUE(pc::interno::prueba_ventana::formato_audio(hercios, canales, formato)) << "no audio device";
  ASSERT_EQ(hercios, 48000);
  ASSERT_EQ(canales, 1);
  ASSERT_EQ(formato, AUDIO_S16SYS);
  pc::parar();  // closes the device: the file is complete

  std::vector<std::int16_t> m = lee_muestras(fichero);
  std::remove(fichero.c_str());
  ASSERT_GT(m.size(), 48000u * 200 / 1000) << "the file holds less than the tone";

  // The tone's length: between the half-level points of its fade in and out.
  int pico = 0;
  for (std::int16_t v : m) pico = std::max(pico, std::abs(static_cast<int>(v)));
  EXPECT_NEAR(20 * std::log10(pico / 32768.0), -12, 0.5) << "level in dBFS";
  long primera = -1, ultima = -1;
  for (std::size_t i = 0; i < m.size(); ++i)
    if (std::abs(static_cast<int>(m[i])) > pico / 2) {
      if (primera < 0) primera = static_cast<long>(i);
      ultima = static_cast<long>(i);
    }
  ASSERT_GE(primera, 0) << "no tone in the file";
  double largo_ms = (ultima - primera + 1) * 1000.0 / 48000;
  EXPECT_GE(largo_ms, maquina_ms - 1 - saltos_ms);
  EXPECT_LE(largo_ms, std::max(real_ms, maquina_ms) + 1 + saltos_ms);

  // The frequency: zero crossings, interpolated, over the steady part.
  std::vector<double> cruces;
  for (long i = primera + 96; i < ultima - 96; ++i)
    if ((m[i] < 0) != (m[i + 1] < 0)) cruces.push_back(i + static_cast<double>(m[i]) / (m[i] - m[i + 1]));
  ASSERT_GT(cruces.size(), 100u);
  double periodos = (cruces.size() - 1) / 2.0;
  double medido = periodos * 48000 / (cruces.back() - cruces.front());
  EXPECT_NEAR(medido, 1000, 10);

  // Starting and stopping: no jump between silence and the full level.
  long sale = -1, calla = -1;
  for (std::size_t i = 0; i < m.size(); ++i)
    if (m[i] != 0) {
      if (sale < 0) sale = static_cast<long>(i);
      calla = static_cast<long>(i);
    }
  EXPECT_LE(std::abs(static_cast<int>(m[sale])), pico / 16) << "first sound";
  for (long i = sale; i < sale + 20; ++i) EXPECT_LE(std::abs(m[i + 1] - m[i]), pico / 16) << "sample " << i;
  EXPECT_LE(std::abs(static_cast<int>(m[calla])), pico / 16) << "last sound";
}

TEST_F(ALTAVOZ, WithNoSoundCardItIsSilentQuietAndOnTime) {
  // ALSA with no configuration can open nothing, and complains loudly.
  entorno_.pon("SDL_AUDIODRIVER", "alsa");
  entorno_.pon("ALSA_CONFIG_PATH", "/nonexistent/zumbel-alsa.conf");
  pc::arrancar(pc::SALIDA::VENTANA);
  testing::internal::CaptureStderr();
  // The machine's own clock: trying the card is not the program's time, so
  // the cue lasts what its delay says, however long the failed open took.
  std::int64_t antes_us = pc::prueba::reloj_us();
  pc::sound(440);
  pc::delay(100);
  pc::nosound();
  double ms = static_cast<double>(pc::prueba::reloj_us() - antes_us) / 1000.0;
  std::string errores = testing::internal::GetCapturedStderr();
  int hercios, canales, formato;
  EXPECT_FALSE(pc::interno::prueba_ventana::formato_audio(hercios, canales, formato));
  EXPECT_EQ(errores, "");
  EXPECT_GE(ms, 100);
  EXPECT_LT(ms, 100 + 30) << "a failing sound card may cost its opening, never the wait";
}

}  // namespace
