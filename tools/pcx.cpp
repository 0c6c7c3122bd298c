// 256-colour PCX: the writer for our pictures and the game's own reading
// of them.
#include "pcx.h"

namespace cuadros {

namespace {

constexpr std::size_t TAM_CABECERA = 128;
constexpr std::size_t TAM_PALETA = 768;
constexpr unsigned char MARCA_PALETA = 12;
// A run's length shares its byte with the two set top bits of 0xC0, which leaves six bits, so 63
// is the most one pair can hold. A row of 130 equal pixels becomes runs of 63, 63 and 4.
constexpr int RACHA_MAXIMA = 63;

// Low byte first, as PCX stores its words: 320 goes in as 0x40, 0x01. The vector must already
// reach pos + 1, since nothing here grows it.
void pon_16(std::vector<unsigned char>& f, std::size_t pos, int valor) {
  f[pos] = static_cast<unsigned char>(valor & 0xFF);
  f[pos + 1] = static_cast<unsigned char>((valor >> 8) & 0xFF);
}

// A 16-bit little-endian field read as the game's signed int.
int lee_16(const std::vector<unsigned char>& f, std::size_t pos) {
  int v = f[pos] | (f[pos + 1] << 8);
  return v >= 0x8000 ? v - 0x10000 : v;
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
  pon_16(f, 8, ancho - 1);
  pon_16(f, 10, alto - 1);
  pon_16(f, 12, ANCHO_PANTALLA);  // resolution, as the screen it was made for
  pon_16(f, 14, ALTO_PANTALLA);
  // 16-colour map (16..63) and reserved byte (64) stay 0.
  f[65] = 1;                      // one plane
  pon_16(f, 66, ancho);           // bytes per line: each row exactly its pixels
  pon_16(f, 68, 1);               // palette type: colour
  // Filler (70..127) stays 0.

  for (int y = 0; y < alto; ++y) {
    const unsigned char* fila = imagen.pixeles.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(ancho);
    int x = 0;
    while (x < ancho) {
      const unsigned char color = fila[x];
      int racha = 1;
      while (x + racha < ancho && racha < RACHA_MAXIMA && fila[x + racha] == color) ++racha;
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

PCX_LEIDO lee_pcx(const std::vector<unsigned char>& fichero) {
  PCX_LEIDO r;
  const std::size_t tamanyo = fichero.size();
  // A file too short for its header or its palette block is not a picture.
  if (tamanyo < TAM_CABECERA || tamanyo < TAM_PALETA + 1) return r;

  r.fabricante = fichero[0];
  r.codificado = fichero[2];
  r.bpp = fichero[3];
  r.xm = lee_16(fichero, 4);
  r.ym = lee_16(fichero, 6);
  r.xM = lee_16(fichero, 8);
  r.yM = lee_16(fichero, 10);

  if (r.fabricante != 10 || r.bpp != 8 || r.codificado == 0 || r.xM >= ANCHO_PANTALLA ||
      r.yM >= ALTO_PANTALLA)
    return r;
  if (fichero[tamanyo - TAM_PALETA - 1] != MARCA_PALETA) return r;
  r.aceptado = true;

  const std::size_t inicio_paleta = tamanyo - TAM_PALETA;
  for (int i = 0; i < 256; ++i) {
    r.paleta[i].r = static_cast<unsigned char>(fichero[inicio_paleta + 3 * i] / 4);
    r.paleta[i].g = static_cast<unsigned char>(fichero[inicio_paleta + 3 * i + 1] / 4);
    r.paleta[i].b = static_cast<unsigned char>(fichero[inicio_paleta + 3 * i + 2] / 4);
  }

  // The pixels, from just after the header: a byte with both top bits set
  // is a run (count in its low six bits, colour in the next byte), any
  // other byte one pixel of that colour. Rows wrap at the window's right
  // end and the picture is complete past its bottom row. The file's end
  // stops decoding too; the rest of the screen stays colour 0.
  const int fin_x = r.xM - r.xm;
  const int fin_y = r.yM - r.ym;
  int x = r.xm;
  int y = r.ym;
  std::size_t pos = TAM_CABECERA;
  while (!r.completo && pos < tamanyo) {
    const unsigned char codigo = fichero[pos++];
    int longitud = 1;
    unsigned char color = codigo;
    if ((codigo & 0xC0) == 0xC0) {
      if (pos >= tamanyo) break;
      longitud = codigo & 0x3F;
      color = fichero[pos++];
    }
    for (int k = 0; k < longitud; ++k) {
      if (x >= 0 && x < ANCHO_PANTALLA && y >= 0 && y < ALTO_PANTALLA)
        r.pantalla[static_cast<std::size_t>(y) * ANCHO_PANTALLA + static_cast<std::size_t>(x)] = color;
      else
        r.fuera_de_pantalla = true;
      ++r.pixeles_puestos;
      ++x;
      if (x > fin_x) {
        x = r.xm;
        ++y;
        if (y > fin_y) {
          r.completo = true;
          break;
        }
      }
    }
  }
  r.fin_datos = pos;
  return r;
}

}  // namespace cuadros
