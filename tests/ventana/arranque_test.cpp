// A machine asked for a window where no display can be opened runs on the
// in-memory machine instead: the virtual clock, no wall time spent.
#include <chrono>

#include "platform/reloj.h"
#include "platform/sin_pantalla.h"
#include "ventana.h"

namespace {

TEST(SIN_PANTALLA, WithNoDisplayTheWindowFallsBackToTheInMemoryMachine) {
  std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  const char* conductor = std::getenv("SDL_VIDEODRIVER");
  std::string conductor_antes = conductor ? conductor : "";
  unsetenv("DISPLAY");
  unsetenv("ZUMBEL_SIN_PANTALLA");
  // The X driver asked for by name, and SDL left to choose, when it would
  // pick a driver that shows nothing.
  for (const char* pedido : {"x11", ""}) {
    SCOPED_TRACE(*pedido ? pedido : "SDL's choice");
    if (*pedido) setenv("SDL_VIDEODRIVER", pedido, 1);
    else unsetenv("SDL_VIDEODRIVER");

    ::testing::internal::CaptureStderr();
    pc::arrancar(pc::SALIDA::VENTANA);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find(
                  "ZUM-BEL: no display to open a window on; running without one.\n"),
              std::string::npos);
    auto antes = std::chrono::steady_clock::now();
    pc::delay(5000);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - antes).count();
    EXPECT_EQ(pc::prueba::reloj_us(), 5000000) << "the virtual clock moved by the wait alone";
    EXPECT_LT(ms, 1000) << "no real time spent";
    EXPECT_EQ(prueba_ventana::ventana(), nullptr);
    pc::parar();
  }

  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
  if (conductor) setenv("SDL_VIDEODRIVER", conductor_antes.c_str(), 1);
  else unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
