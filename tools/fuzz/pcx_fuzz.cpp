// libFuzzer target for the pictures (zumbel4-7.dat, zumbel9.dat). Every
// input is read twice by the decoder, from memory and through a file, the
// second time onto the in-memory machine's mode-13h screen; both readings
// must agree, every pixel must fall inside the accepted window, and a
// refused picture draws nothing. (The game's pcx() adds only the fades
// to these two calls, and would take nine tenths of every run.)
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "comun.h"
#include "platform/ficheros.h"
#include "platform/plataforma.h"
#include "platform/sin_pantalla.h"
#include "platform/video.h"
#include "show/pcx.h"

namespace {

zumbel::PANTALLA_256 en_memoria;
zumbel::PCX_LEIDO de_memoria, de_fichero;

[[noreturn]] void falla(const char* que) { fuzz::falla("pcx_fuzz", que); }

// Puts the pixel on the screen, but first checks it lies in the window.
void pon_vigilado(int x, int y, int color, void* destino) {
  const auto* r = static_cast<const zumbel::PCX_LEIDO*>(destino);
  if (x < r->xm || x > r->xM || y < r->ym || y > r->yM) falla("pixel outside the window");
  if (x < 0 || x >= 320 || y < 0 || y >= 200) falla("pixel outside the screen");
  if (color < 0 || color > 255) falla("colour out of range");
  zumbel::pon_punto(x, y, color);
}

bool iguales(const zumbel::PCX_LEIDO& a, const zumbel::PCX_LEIDO& b) {
  if (a.aceptado != b.aceptado || a.completo != b.completo || a.pixeles != b.pixeles || a.fin_datos != b.fin_datos)
    return false;
  if (!a.aceptado) return true;
  for (int i = 0; i < 256; ++i)
    if (a.paleta[i].r != b.paleta[i].r || a.paleta[i].g != b.paleta[i].g || a.paleta[i].b != b.paleta[i].b)
      return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t tamanyo) {
  fuzz::arranca();
  zumbel::lee_pcx_en_memoria(datos, tamanyo, de_memoria, en_memoria);

  pc::modo_video(pc::MODO_VGA256);
  // A file of the input's bytes that lives in memory, opened as the game
  // opens its pictures.
  int fd = ::memfd_create("pcx_fuzz", MFD_CLOEXEC);
  if (fd < 0) falla("memfd_create");
  for (std::size_t hecho = 0; hecho < tamanyo;) {
    ssize_t n = ::write(fd, datos + hecho, tamanyo - hecho);
    if (n <= 0) falla("write");
    hecho += static_cast<std::size_t>(n);
  }
  const std::string nombre = "/proc/self/fd/" + std::to_string(fd);
  pc::ARCHIVO* f = pc::abre_archivo(nombre.c_str());
  if (f == nullptr) falla("opening the file");
  zumbel::ORIGEN_PCX o = zumbel::origen_fichero(f);
  zumbel::lee_cabecera_pcx(o, de_fichero);
  if (tamanyo == 0 && de_fichero.aceptado) falla("an empty file accepted");
  zumbel::decodifica_pcx(o, de_fichero, pon_vigilado, &de_fichero);
  pc::cierra_archivo(f);
  ::close(fd);

  if (tamanyo > 0 && !iguales(de_memoria, de_fichero)) falla("file and memory readings differ");
  if (!de_memoria.aceptado && de_memoria.pixeles != 0) falla("a refused picture drew pixels");
  if (de_memoria.pixeles > 63L * static_cast<long>(tamanyo)) falla("more pixels than the bytes can hold");
  if (de_memoria.fin_datos < 0 || static_cast<std::size_t>(de_memoria.fin_datos) > tamanyo) falla("read past the end");
  for (int i = 0; i < 256; ++i)
    if (de_memoria.paleta[i].r > 63 || de_memoria.paleta[i].g > 63 || de_memoria.paleta[i].b > 63)
      falla("palette component above 63");
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      const int visto = pc::prueba::pixel256(x, y);
      if (tamanyo > 0 && visto != en_memoria[y][x]) falla("screen and memory buffer differ");
      if (!de_memoria.aceptado && visto != 0) falla("a refused picture left a pixel");
    }
  return 0;
}
