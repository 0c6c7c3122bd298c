// Holds the window's picture kept up to date by what changed to the
// picture composed whole from scratch: a window of a given shape brought
// up to date at every look, compared pixel by pixel in the picture and as
// stretched into the window; resized or uncovered as a player's window is.
// Used by the whole program's run and the text cursor's tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/componer.h"
#include "platform/imagen_al_dia.h"
#include "platform/maquina.h"

namespace apoyo_imagen {

struct VENTANA_COMPARADA {
  VENTANA_COMPARADA(int ancho_ventana, int alto_ventana, pc::interno::RECTANGULO en)
      : ancho(ancho_ventana), alto(alto_ventana), caja(en), superficie(static_cast<std::size_t>(ancho) * alto) {}

  int ancho, alto;               // the window
  pc::interno::RECTANGULO caja;  // where the picture goes in it
  pc::interno::IMAGEN_AL_DIA imagen;
  pc::interno::AMPLIADOR ampliador;
  std::vector<std::uint32_t> superficie;
  std::vector<std::uint32_t> entera;  // the whole picture composed afresh
  std::vector<int> columna;           // the picture's column under each of the box's
  bool nueva = true;
  long cuadros = 0, parciales = 0, rectangulos = 0, diferentes = 0;
  // Looks that found another mode, or other colour registers, than the last.
  long modos = 0, paletas = 0;
  int modo_visto = -1;
  pc::interno::RGB dac_visto[256] = {};
  std::string primera_diferencia;

  // The window given another size: a new surface, holding anything, and
  // the picture drawn into it anew, as the window does on a resize.
  void redimensiona(int ancho_ventana, int alto_ventana, pc::interno::RECTANGULO en) {
    ancho = ancho_ventana;
    alto = alto_ventana;
    caja = en;
    superficie.assign(static_cast<std::size_t>(ancho) * alto, 0x00FF00FFu);
    imagen.olvida();
  }
  // Uncovered: what the display kept of the window is lost, and the next
  // look must draw the whole picture again from the forgotten one alone.
  void expuesta() {
    std::fill(superficie.begin(), superficie.end(), 0x0000FF00u);
    imagen.olvida();
  }

  void diferencia(const char* donde, const char* en, int x, int y) {
    if (diferentes++ == 0) {
      char texto[160];
      std::snprintf(texto, sizeof texto, "%s, look %ld, mode %02x: %s pixel %d,%d differs", donde, cuadros,
                    pc::interno::maquina().modo, en, x, y);
      primera_diferencia = texto;
    }
  }

  // Brings the window up to the screen as it stands and compares it with
  // the whole picture composed now.
  void mira(const char* donde) {
    using namespace pc::interno;
    if (cuadros > 0) {
      modos += maquina().modo != modo_visto;
      paletas += std::memcmp(maquina().dac, dac_visto, sizeof dac_visto) != 0;
    }
    modo_visto = maquina().modo;
    std::memcpy(dac_visto, maquina().dac, sizeof dac_visto);
    const bool celdas_de_8 = maquina().modo == MODO_BIOS_TEXTO && caja.ancho < ANCHO_TEXTO;
    const bool cambio = imagen.actualiza(celdas_de_8);
    int w, h;
    tamano_imagen(w, h, celdas_de_8);
    entera.resize(static_cast<std::size_t>(w) * h);
    componer_en(entera.data(), w, celdas_de_8);
    ++cuadros;
    if (cambio && !imagen.entera()) {
      ++parciales;
      rectangulos += static_cast<long>(imagen.cambios().size());
    }
    if (imagen.ancho() != w || imagen.alto() != h) return diferencia(donde, "the picture's size;", 0, 0);
    if (std::memcmp(imagen.pixeles(), entera.data(), entera.size() * sizeof entera[0]) != 0)
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          if (imagen.pixeles()[y * w + x] != entera[static_cast<std::size_t>(y) * w + x])
            return diferencia(donde, "picture", x, y);
    if (!ampliador.preparado_para(w, h, caja)) {
      ampliador.prepara(w, h, caja);
      nueva = true;
    }
    if (nueva || imagen.entera()) {
      ampliador.amplia(imagen.pixeles(), w, superficie.data(), ancho, {0, 0, w, h});
      nueva = false;
    } else {
      for (const RECTANGULO& r : imagen.cambios()) ampliador.amplia(imagen.pixeles(), w, superficie.data(), ancho, r);
    }
    // Each window pixel shows the picture's pixel under its centre; a row
    // under the same picture row as the one above shows what that one does.
    columna.resize(static_cast<std::size_t>(caja.ancho));
    for (int x = 0; x < caja.ancho; ++x) columna[x] = static_cast<int>((2LL * x + 1) * w / (2LL * caja.ancho));
    const int* de_columna = columna.data();
    int fila_anterior = -1;
    const std::uint32_t* anterior = nullptr;
    for (int y = 0; y < caja.alto; ++y) {
      const int fila = static_cast<int>((2LL * y + 1) * h / (2LL * caja.alto));
      const std::uint32_t* visto = superficie.data() + static_cast<std::ptrdiff_t>(caja.y + y) * ancho + caja.x;
      if (fila == fila_anterior && std::memcmp(visto, anterior, sizeof visto[0] * caja.ancho) == 0) continue;
      const std::uint32_t* debido = entera.data() + static_cast<std::ptrdiff_t>(fila) * w;
      for (int x = 0; x < caja.ancho; ++x)
        if (visto[x] != debido[de_columna[x]]) return diferencia(donde, "window", caja.x + x, caja.y + y);
      fila_anterior = fila;
      anterior = visto;
    }
  }
};

}  // namespace apoyo_imagen
