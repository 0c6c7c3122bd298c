// The five pictures: which code makes each, and their PNG previews.
#include "cuadros.h"

#include "cuadro_lienzo.h"
#include "pcx.h"
#include "platform/imagen.h"

namespace {

// The ghosts out of zumbel2.dat's bytes; false unless it holds exactly
// ten pictures of colours 0-15.
bool lee_fantasmas(const std::vector<unsigned char>& zumbel2, cuadros::FANTASMAS& f) {
  constexpr std::size_t PIXELES = cuadros::LADO_FANTASMA * cuadros::LADO_FANTASMA;
  // Two bytes for each pixel: 2 x 18 x 18 x 10 = 6480 bytes, no more and no fewer. This exact
  // match is what keeps the unchecked reads at pos and pos + 1 below inside the vector.
  if (zumbel2.size() != 2 * PIXELES * cuadros::NUM_FANTASMAS) return false;
  std::size_t pos = 0;
  for (cuadros::DIBUJO_FANTASMA& d : f)
    for (auto& fila : d)
      for (unsigned char& px : fila) {
        // The low byte comes first: 0x0F 0x00 gives 15 and is taken, while 0x00 0x01 gives 256 and
        // refuses the whole file.
        const unsigned valor = zumbel2[pos] | (zumbel2[pos + 1] << 8);
        pos += 2;
        if (valor > 15) return false;
        px = static_cast<unsigned char>(valor);
      }
  return true;
}

}  // namespace

std::vector<unsigned char> cuadro_pcx(int numero, const std::vector<unsigned char>& zumbel2) {
  // The switch below sends everything it doesn't name to pinta_keldo, so this test is what
  // reserves that default for 9. A new picture needs its number here and its own case there.
  if (numero != 4 && numero != 5 && numero != 6 && numero != 7 && numero != 9) return {};
  cuadros::FANTASMAS fantasmas{};
  if (!lee_fantasmas(zumbel2, fantasmas)) return {};
  cuadros::LIENZO lienzo;
  switch (numero) {
    case 4: cuadros::pinta_fin_del_juego(lienzo, fantasmas); break;
    case 5: cuadros::pinta_titulo(lienzo, fantasmas); break;
    case 6: cuadros::pinta_persecucion(lienzo, fantasmas); break;
    case 7: cuadros::pinta_supercoco(lienzo, fantasmas); break;
    default: cuadros::pinta_keldo(lienzo, fantasmas); break;
  }
  return cuadros::codifica_pcx(cuadros::imagen_de(lienzo));
}

bool vista_cuadro_png(int numero, const std::vector<unsigned char>& zumbel2, const std::string& fichero) {
  const std::vector<unsigned char> bytes = cuadro_pcx(numero, zumbel2);
  if (bytes.empty()) return false;
  // The preview is drawn from the encoded bytes, not from the canvas, so a mistake in the encoding
  // shows up in the PNG too.
  const cuadros::PCX_LEIDO leido = cuadros::lee_pcx(bytes);
  if (!leido.aceptado) return false;

  pc::IMAGEN im;
  im.ancho = cuadros::ANCHO_PANTALLA;
  im.alto = cuadros::ALTO_PANTALLA;
  im.rgb.resize(leido.pantalla.size());
  for (std::size_t i = 0; i < leido.pantalla.size(); ++i) {
    const cuadros::COLOR_VGA c = leido.paleta[leido.pantalla[i]];
    im.rgb[i] = pc::rgb_monitor(c.r, c.g, c.b);
  }
  return pc::escribe_png(im, fichero.c_str());
}
