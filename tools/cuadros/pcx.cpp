// 256-colour PCX: the writer for our pictures, and the game's decoder
// answering in the tool's types.
#include "pcx.h"

#include "show/pcx.h"

namespace cuadros {

namespace {

constexpr std::size_t TAM_CABECERA = 128;
constexpr unsigned char MARCA_PALETA = 12;
constexpr int RACHA_MAXIMA = 63;

// Stores the low byte first, as PCX headers do: 319 (0x013F) becomes 0x3F, 0x01. The caller must
// make sure that pos + 1 is inside f.
void pon_16(std::vector<unsigned char>& f, std::size_t pos, int valor) {
  f[pos] = static_cast<unsigned char>(valor & 0xFF);
  f[pos + 1] = static_cast<unsigned char>((valor >> 8) & 0xFF);
}

}  // namespace

std::vector<unsigned char> codifica_pcx(const IMAGEN_PCX& imagen) {
  const int ancho = imagen.ancho;
  const int alto = imagen.alto;
  if (ancho < 1 || ancho > ANCHO_PANTALLA || alto < 1 || alto > ALTO_PANTALLA) return {};
  if (imagen.pixeles.size() != static_cast<std::size_t>(ancho) * static_cast<std::size_t>(alto)) return {};

  std::vector<unsigned char> f(TAM_CABECERA, 0);
  f[0] = 10;  // manufacturer: ZSoft
  f[1] = 5;   // version 5: 256-colour palette at the end
  f[2] = 1;   // run-length encoding
  f[3] = 8;   // bits per pixel
  pon_16(f, 4, 0);
  pon_16(f, 6, 0);
  // The window's corners are inclusive, so a picture 320 x 200 stores 319 and 199 here.
  pon_16(f, 8, ancho - 1);
  pon_16(f, 10, alto - 1);
  pon_16(f, 12, ANCHO_PANTALLA);  // resolution, as the screen it was made for
  pon_16(f, 14, ALTO_PANTALLA);
  // 16-colour map (16..63) and reserved byte (64) stay 0.
  f[65] = 1;             // one plane
  pon_16(f, 66, ancho);  // bytes per line: each row exactly its pixels
  pon_16(f, 68, 1);      // palette type: colour
  // Filler (70..127) stays 0.

  for (int y = 0; y < alto; ++y) {
    const unsigned char* fila = imagen.pixeles.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(ancho);
    int x = 0;
    while (x < ancho) {
      const unsigned char color = fila[x];
      int racha = 1;
      while (x + racha < ancho && racha < RACHA_MAXIMA && fila[x + racha] == color) ++racha;
      // A byte with its two top bits set is read as a run count, so a lone colour from 0xC0 up
      // must still be written as a run of one. The pixels 5, 5, 5, 200 become C3 05 C1 C8. The
      // count has only the six low bits, hence the limit of 63, and a row of 320 equal pixels
      // takes five runs of 63 and one of 5.
      if (racha == 1 && color < 0xC0) {
        f.push_back(color);
      } else {
        f.push_back(static_cast<unsigned char>(0xC0 | racha));
        f.push_back(color);
      }
      x += racha;
    }
  }

  f.push_back(MARCA_PALETA);
  for (const COLOR_VGA& c : imagen.paleta) {
    f.push_back(componente_en_fichero(c.r));
    f.push_back(componente_en_fichero(c.g));
    f.push_back(componente_en_fichero(c.b));
  }
  return f;
}

namespace {

struct DESTINO {
  PCX_LEIDO* leido;
};

// Called by the decoder for each pixel. The void pointer must be the address of a DESTINO, as
// lee_pcx passes it, because the cast can't check it.
void pon_pixel(int x, int y, int color, void* destino) {
  PCX_LEIDO& r = *static_cast<DESTINO*>(destino)->leido;
  // The test comes before the index is worked out: x = 320 on row 0 would otherwise land on the
  // first pixel of row 1.
  if (x < 0 || x >= ANCHO_PANTALLA || y < 0 || y >= ALTO_PANTALLA) {
    r.fuera_de_pantalla = true;
    return;
  }
  r.pantalla[static_cast<std::size_t>(y) * ANCHO_PANTALLA + static_cast<std::size_t>(x)] =
      static_cast<unsigned char>(color);
}

}  // namespace

PCX_LEIDO lee_pcx(const std::vector<unsigned char>& fichero) {
  PCX_LEIDO r;
  zumbel::PCX_LEIDO juego{};
  zumbel::ORIGEN_PCX o = zumbel::origen_memoria(fichero.data(), fichero.size());
  zumbel::lee_cabecera_pcx(o, juego);
  DESTINO destino{&r};
  // The header must be read first, since decoding goes on with the same source and the same juego.
  // The pixels go straight into r through pon_pixel during this call; the other results are copied
  // out of juego afterwards.
  zumbel::decodifica_pcx(o, juego, pon_pixel, &destino);

  r.aceptado = juego.aceptado == zumbel::CIERTO;
  r.fabricante = juego.fabricante;
  r.codificado = juego.codificado;
  r.bpp = juego.bpp;
  r.xm = juego.xm;
  r.ym = juego.ym;
  r.xM = juego.xM;
  r.yM = juego.yM;
  for (std::size_t i = 0; i < r.paleta.size(); ++i)
    r.paleta[i] = {static_cast<unsigned char>(juego.paleta[i].r), static_cast<unsigned char>(juego.paleta[i].g),
                   static_cast<unsigned char>(juego.paleta[i].b)};
  r.completo = juego.completo == zumbel::CIERTO;
  r.fin_datos = static_cast<std::size_t>(juego.fin_datos);
  r.pixeles_puestos = juego.pixeles;
  return r;
}

}  // namespace cuadros
