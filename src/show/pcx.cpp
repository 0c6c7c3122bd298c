// Full-screen 256-colour pictures: read straight into video memory behind
// a black palette, faded in, held, faded out.
#include "show/pcx.h"

#include "comun/modos.h"
#include "platform/ficheros.h"
#include "platform/reloj.h"
#include "platform/teclado.h"
#include "platform/video.h"

namespace zumbel {

namespace {

constexpr unsigned SEGMENTO_VIDEO = 0xA000;
constexpr int ANCHO = 320, ALTO = 200;
constexpr std::size_t TAM_CABECERA = 128;
constexpr std::size_t TAM_PALETA = 768;
constexpr int MARCA_PALETA = 12;
constexpr int PASOS = 1000;

// The next byte, or -1 at the end.
int lee_byte(ORIGEN_PCX& o) {
  if (o.fichero != nullptr) {
    int c = pc::lee_byte_archivo(o.fichero);
    if (c < 0) return -1;
    ++o.posicion;
    return c;
  }
  if (o.posicion >= o.tamanyo) return -1;
  return o.bytes[o.posicion++];
}

// Up to n bytes into destino; how many there were.
std::size_t lee_bytes(ORIGEN_PCX& o, unsigned char* destino, std::size_t n) {
  if (o.fichero != nullptr) {
    std::size_t leidos = pc::lee_archivo(o.fichero, destino, n);
    o.posicion += leidos;
    return leidos;
  }
  std::size_t quedan = o.posicion < o.tamanyo ? o.tamanyo - o.posicion : 0;
  if (n > quedan) n = quedan;
  for (std::size_t i = 0; i < n; ++i) destino[i] = o.bytes[o.posicion + i];
  o.posicion += n;
  return n;
}

void situa(ORIGEN_PCX& o, std::size_t pos) {
  if (o.fichero != nullptr) {
    if (pc::situa_archivo(o.fichero, static_cast<long>(pos))) o.posicion = pos;
    return;
  }
  o.posicion = pos;
}

// The whole length, or 0 when a file cannot tell it.
std::size_t longitud(ORIGEN_PCX& o) {
  if (o.fichero == nullptr) return o.tamanyo;
  return static_cast<std::size_t>(pc::largo_archivo(o.fichero));
}

// A 16-bit little-endian field as the signed integer it was written as.
int campo16(const unsigned char* c, int pos) {
  // Bytes 0x3F 0x01 give 0x013F = 319; 0xFF 0xFF give 65535 - 65536 = -1, which the window check
  // in lee_cabecera_pcx can then reject as negative.
  int v = c[pos] | (c[pos + 1] << 8);
  return v >= 0x8000 ? v - 0x10000 : v;
}

void pon_en_pantalla(int x, int y, int color, void*) { pon_punto(x, y, color); }

void pon_en_memoria(int x, int y, int color, void* destino) {
  if (x < 0 || x >= ANCHO || y < 0 || y >= ALTO) return;
  (*static_cast<PANTALLA_256*>(destino))[y][x] = static_cast<std::uint8_t>(color);
}

// One step of a fade: every component scaled by i / 1000, then loaded.
void carga_paso(const PALETA& p, int i) {
  PALETA p_aux;
  for (int k = 0; k < 256; ++k) {
    // Multiplying comes before dividing, since i / PASOS alone would be 0 at every step but the
    // last: a component of 63 at step 500 gives 31500 / 1000 = 31.
    p_aux[k].r = static_cast<int>(static_cast<long long>(p[k].r) * i / PASOS);
    p_aux[k].g = static_cast<int>(static_cast<long long>(p[k].g) * i / PASOS);
    p_aux[k].b = static_cast<int>(static_cast<long long>(p[k].b) * i / PASOS);
  }
  activar_paleta(p_aux);
}

}  // namespace

void pon_punto(int x, int y, int color) {
  if (x < 0 || x >= ANCHO || y < 0 || y >= ALTO) return;
  // One byte per pixel, row after row: the last one, (319, 199), lands at 320 * 199 + 319 = 63999,
  // within the 64 KB segment.
  pc::pokeb(SEGMENTO_VIDEO, static_cast<unsigned>(ANCHO * y + x), static_cast<unsigned char>(color));
}

void limpia_pantalla_grafica() {
  for (int y = 0; y < ALTO; ++y)
    for (int x = 0; x < ANCHO; ++x) pon_punto(x, y, 0);
}

void activar_paleta(const PALETA& p) {
  // The index is written once because the DAC moves to the next colour by itself after three data
  // bytes; red, green, blue must therefore go out in that order with none skipped.
  pc::outportb(pc::PUERTO_DAC_ESCRIBIR, 0);
  for (int i = 0; i < 256; ++i) {
    pc::outportb(pc::PUERTO_DAC_DATOS, static_cast<unsigned char>(p[i].r));
    pc::outportb(pc::PUERTO_DAC_DATOS, static_cast<unsigned char>(p[i].g));
    pc::outportb(pc::PUERTO_DAC_DATOS, static_cast<unsigned char>(p[i].b));
  }
}

void guardar_paleta(PALETA& p) {
  for (int i = 0; i < 256; ++i) {
    pc::outportb(pc::PUERTO_DAC_LEER, static_cast<unsigned char>(i));
    p[i].r = pc::inportb(pc::PUERTO_DAC_DATOS);
    p[i].g = pc::inportb(pc::PUERTO_DAC_DATOS);
    p[i].b = pc::inportb(pc::PUERTO_DAC_DATOS);
  }
}

void fundido_ascendente(const PALETA& p) {
  // Both ends are included: step 0 is all black and step 1000 gives back the exact palette.
  for (int i = 0; i <= PASOS; ++i) carga_paso(p, i);
}

// The last step loads black but leaves the pixels in video memory, so a caller must clear the
// screen before it restores a visible palette, as the intro does.
void fundido_descendente(const PALETA& p) {
  for (int i = PASOS; i >= 0; --i) carga_paso(p, i);
}

ORIGEN_PCX origen_fichero(pc::ARCHIVO* f) { return {f, nullptr, 0, 0}; }

ORIGEN_PCX origen_memoria(const unsigned char* bytes, std::size_t tamanyo) {
  return {nullptr, bytes, bytes != nullptr ? tamanyo : 0, 0};
}

void lee_cabecera_pcx(ORIGEN_PCX& o, PCX_LEIDO& r) {
  // Everything is zeroed first, so each early return below leaves aceptado at FALSO, along with
  // whatever fields were read by then.
  r = PCX_LEIDO{};
  unsigned char cabecera[TAM_CABECERA];
  situa(o, 0);
  if (lee_bytes(o, cabecera, TAM_CABECERA) < TAM_CABECERA) return;
  r.fabricante = cabecera[0];
  r.codificado = cabecera[2];
  r.bpp = cabecera[3];
  r.xm = campo16(cabecera, 4);
  r.ym = campo16(cabecera, 6);
  r.xM = campo16(cabecera, 8);
  r.yM = campo16(cabecera, 10);
  if (r.fabricante != 10 || r.bpp != 8 || r.codificado == 0 || r.xM >= ANCHO || r.yM >= ALTO) return;
  // A window upside down or off the top-left of the screen would have the
  // pixels written outside it.
  if (r.xm < 0 || r.ym < 0 || r.xm > r.xM || r.ym > r.yM) return;

  const std::size_t tamanyo = longitud(o);
  // The shortest length let through is 128 + 1 + 768 = 897, which keeps the subtraction below from
  // wrapping; a length of 0 from a failed measurement stops here too.
  if (tamanyo < TAM_CABECERA + 1 + TAM_PALETA) return;
  situa(o, tamanyo - TAM_PALETA - 1);
  if (lee_byte(o) != MARCA_PALETA) return;
  unsigned char paleta[TAM_PALETA];
  if (lee_bytes(o, paleta, TAM_PALETA) < TAM_PALETA) return;
  for (int i = 0; i < 256; ++i) {
    // The file holds components of 0 to 255 and the DAC takes 6 bits, so 255 becomes 63.
    r.paleta[i].r = paleta[3 * i] / 4;
    r.paleta[i].g = paleta[3 * i + 1] / 4;
    r.paleta[i].b = paleta[3 * i + 2] / 4;
  }
  r.aceptado = CIERTO;
}

void decodifica_pcx(ORIGEN_PCX& o, PCX_LEIDO& r, PON_PIXEL pon, void* destino) {
  r.completo = FALSO;
  r.pixeles = 0;
  if (r.aceptado != CIERTO) return;
  situa(o, TAM_CABECERA);
  int x = r.xm, y = r.ym;
  for (;;) {
    int codigo = lee_byte(o);
    if (codigo < 0) break;
    int cuenta = 1, color = codigo;
    // Both top bits set mark a run, its length in the low six: 0xC5 0x07 puts five pixels of
    // colour 7. A colour of 0xC0 or more therefore needs a run even for one pixel, as in 0xC1
    // 0xF0, and a count of 0 consumes its colour byte but puts nothing.
    if ((codigo & 0xC0) == 0xC0) {
      cuenta = codigo & 0x3F;
      color = lee_byte(o);
      if (color < 0) break;  // a run with no colour ends the picture
    }
    for (int k = 0; k < cuenta; ++k) {
      pon(x, y, color, destino);
      ++r.pixeles;
      // The wrap is tested per pixel, so a run may continue onto the next row; what is left of a
      // run after the window's last pixel is dropped.
      if (++x > r.xM) {
        x = r.xm;
        if (++y > r.yM) {
          r.completo = CIERTO;
          r.fin_datos = static_cast<long>(o.posicion);
          return;
        }
      }
    }
  }
  r.fin_datos = static_cast<long>(o.posicion);
}

void lee_pcx_en_memoria(const unsigned char* bytes, std::size_t tamanyo, PCX_LEIDO& r, PANTALLA_256& pantalla) {
  for (auto& fila : pantalla)
    for (auto& p : fila) p = 0;
  ORIGEN_PCX o = origen_memoria(bytes, tamanyo);
  lee_cabecera_pcx(o, r);
  decodifica_pcx(o, r, pon_en_memoria, &pantalla);
}

namespace {

// A fade that stops where `cortado` says so, asked every few steps.
constexpr int PASOS_ENTRE_MIRADAS = 50;
bool fundido_cortable(const PALETA& p, bool sube, bool (*cortado)()) {
  for (int n = 0; n <= PASOS; ++n) {
    if (n % PASOS_ENTRE_MIRADAS == 0 && cortado()) return false;
    carga_paso(p, sube ? n : PASOS - n);
  }
  return true;
}

// The picture held for three seconds, or until `cortado` says so.
bool espera_cortable(bool (*cortado)()) {
  for (int ms = 0; ms < 3000; ms += 50) {
    if (cortado()) return false;
    pc::delay(50);
  }
  return true;
}

}  // namespace

void pcx(const char* nombpcx, LOGICO t, bool (*cortado)()) {
  PALETA paleta_n;
  for (COLOR& c : paleta_n) c = {0, 0, 0};
  pc::ARCHIVO* f = nombpcx != nullptr ? pc::abre_archivo(nombpcx) : nullptr;
  PCX_LEIDO r{};
  ORIGEN_PCX o = origen_fichero(f);
  if (f != nullptr) lee_cabecera_pcx(o, r);

  pc::modo_video(pc::MODO_VGA256);
  if (f == nullptr) return;
  if (r.aceptado == CIERTO) {
    activar_paleta(paleta_n);  // drawn in the dark, never seen being drawn
    decodifica_pcx(o, r, pon_en_pantalla, nullptr);
    if (cortado != nullptr && t == FALSO) {
      if (fundido_cortable(r.paleta, true, cortado) && espera_cortable(cortado))
        fundido_cortable(r.paleta, false, cortado);
      pc::cierra_archivo(f);
      return;
    }
    fundido_ascendente(r.paleta);
    if (t == FALSO) {
      pc::sleep(3);
    } else {
      // Only a key pressed while the picture is up ends it, and an
      // extended key leaves nothing behind for the next screen.
      pc::vacia_teclado();
      pc::getch();
      pc::vacia_teclado();
    }
    fundido_descendente(r.paleta);
  }
  pc::cierra_archivo(f);
}

void keldo() {
  pcx("zumbel9.dat", CIERTO);
  modo_vga();
}

}  // namespace zumbel
