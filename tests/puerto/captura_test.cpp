// Screenshots: the current screen, in its mode and palette, as a PNG file.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "apoyo/png_leido.h"
#include "platform/graficos.h"
#include "platform/plataforma.h"
#include "platform/reloj.h"
#include "platform/video.h"

namespace {

// The process number keeps test processes running at the same time from taking each other's names,
// which would make the capture answer OCUPADO.
std::string fichero_temporal(const char* nombre) {
  return (std::filesystem::temp_directory_path() / (std::to_string(getpid()) + nombre)).string();
}

TEST(CAPTURA, The256ColourScreenInItsPalette) {
  pc::arrancar(pc::SALIDA::SIN_PANTALLA);
  pc::modo_video(pc::MODO_VGA256);
  // A pixel's offset is y * 320 + x, so the bottom row runs from 63680 to 63999.
  for (int x = 0; x < 320; ++x) pc::pokeb(0xA000, 199 * 320 + x, 31);  // white, bottom row
  pc::pokeb(0xA000, 0, 4);                                             // red, top-left
  pc::delay(30);
  const std::string f = fichero_temporal("-256.png");
  ASSERT_EQ(pc::captura_png(f.c_str()), pc::NUEVO::LIBRE);
  PNG_LEIDO png = lee_png(f);
  // Removed before the checks, so a failed ASSERT leaves no file behind.
  std::remove(f.c_str());
  ASSERT_EQ(png.ancho, 320);
  ASSERT_EQ(png.alto, 200);
  // Colour registers hold 6 bits: a level of 42 out of 63 becomes 170, or 0xAA, out of 255.
  EXPECT_EQ(png.color(0, 0), 0xAA0000u);
  EXPECT_EQ(png.color(1, 0), 0x000000u);
  EXPECT_EQ(png.color(160, 199), 0xFFFFFFu);
}

TEST(CAPTURA, The16ColourScreen) {
  pc::arrancar(pc::SALIDA::SIN_PANTALLA);
  int d = pc::VGA, m = pc::VGAHI;
  pc::initgraph(&d, &m, "");
  pc::putpixel(639, 479, 14);
  pc::putpixel(10, 20, 6);
  pc::delay(30);
  const std::string f = fichero_temporal("-16.png");
  ASSERT_EQ(pc::captura_png(f.c_str()), pc::NUEVO::LIBRE);
  PNG_LEIDO png = lee_png(f);
  std::remove(f.c_str());
  ASSERT_EQ(png.ancho, 640);
  ASSERT_EQ(png.alto, 480);
  EXPECT_EQ(png.color(639, 479), 0xFFFF55u);
  EXPECT_EQ(png.color(10, 20), 0xAA5500u);  // brown, through colour register 20
  EXPECT_EQ(png.color(11, 20), 0x000000u);
}

// To be called only in a child process: the limit and the ignored signal stay in force for the
// rest of the process. Unless SIGXFSZ is ignored, passing the limit ends the process instead of
// making the write fail.
pc::NUEVO captura_en_disco_lleno(const std::string& fichero) {
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit lleno{0, RLIM_INFINITY};
  // Reads the current limits first, so that only the soft one is lowered and the hard one is
  // passed back unchanged.
  getrlimit(RLIMIT_FSIZE, &lleno);
  lleno.rlim_cur = 0;
  setrlimit(RLIMIT_FSIZE, &lleno);
  return pc::captura_png(fichero.c_str());
}

// F12 writes only where nothing stands, and a shot that fails (the disk
// full) leaves nothing behind.
TEST(CAPTURA, ANameTakenByAnythingIsNeverWrittenAndAFailedShotLeavesNothing) {
  namespace fs = std::filesystem;
  pc::arrancar(pc::SALIDA::SIN_PANTALLA);
  const fs::path carpeta = fs::temp_directory_path() / ("capturas_" + std::to_string(getpid()));
  fs::remove_all(carpeta);
  fs::create_directories(carpeta);
  const std::string shot = (carpeta / "zumbel-0001.png").string();
  struct CASO {
    const char* caso;
    void (*pon)(const fs::path& carpeta);
    pc::NUEVO resultado;
  };
  const CASO casos[] = {
      {"a link to nowhere", [](const fs::path& c) { fs::create_symlink(c / "nada.png", c / "zumbel-0001.png"); },
       pc::NUEVO::OCUPADO},
      {"a shot taken before", [](const fs::path& c) { std::ofstream(c / "zumbel-0001.png") << "viejo"; },
       pc::NUEVO::OCUPADO},
      {"a FIFO", [](const fs::path& c) { ::mkfifo((c / "zumbel-0001.png").c_str(), 0644); }, pc::NUEVO::OCUPADO},
  };
  for (const CASO& k : casos) {
    SCOPED_TRACE(k.caso);
    for (const auto& e : fs::directory_iterator(carpeta)) fs::remove_all(e.path());
    k.pon(carpeta);
    // symlink_status looks at the link itself; following the link to nowhere would report that
    // nothing is there.
    const auto tipo = fs::symlink_status(shot).type();
    EXPECT_EQ(pc::captura_png(shot.c_str()), k.resultado);
    EXPECT_EQ(fs::symlink_status(shot).type(), tipo) << "left as it was";
    EXPECT_FALSE(fs::exists(carpeta / "nada.png")) << "never written through";
    // One entry, the obstacle itself, so no half-made file was left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(carpeta), fs::directory_iterator()), 1);
  }
  // The disk full: a file-size limit of nothing, in a child.
  for (const auto& e : fs::directory_iterator(carpeta)) fs::remove_all(e.path());
  // The child answers through its exit code, 0 for FALLO. The folder is shared with the parent,
  // which can then check that it is empty without being under the limit itself.
  EXPECT_EXIT(std::exit(captura_en_disco_lleno(shot) == pc::NUEVO::FALLO ? 0 : 1), ::testing::ExitedWithCode(0), "");
  EXPECT_TRUE(fs::is_empty(carpeta)) << "nothing left of the failed shot";
  // A missing folder is a failure, not a name already taken.
  EXPECT_EQ(pc::captura_png("/nonexistent-folder/shot.png"), pc::NUEVO::FALLO);
  fs::remove_all(carpeta);
}

}  // namespace
