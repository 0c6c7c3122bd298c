// What changed is found by comparing the screen's memory with a copy of
// it as last composed, in chunks: every mode's rows are cut into 20
// chunks, and the rows into bands; each band gives a rectangle per run of
// changed chunks, and rectangles of neighbouring bands that line up are
// joined. A step of play changes a few cells, so it costs a few small
// rectangles, whatever the size of the window.
#include "imagen_al_dia.h"

#include <algorithm>
#include <cstring>

#include "componer.h"
#include "maquina.h"

namespace pc::interno {

namespace {

constexpr int TROZOS = 20;                       // chunks to a row
constexpr int BANDAS_MAXIMAS = 32;               // bands to a screen, at most
constexpr std::size_t RECTANGULOS_MAXIMOS = 64;  // beyond this, one rectangle round them all

// How a mode's memory lies: `filas` rows of `bytes`, each row `alto_fila`
// rows of the picture high, its chunks `ancho_trozo` pixels wide; a band
// is `por_banda` rows.
struct FORMA {
  const std::uint8_t* memoria;
  int filas, bytes, alto_fila, ancho_trozo, por_banda;
};

FORMA forma(bool celdas_de_8) {
  const MAQUINA& m = maquina();
  switch (m.modo) {
    case MODO_BIOS_VGA16: return {&m.vga16[0][0], ALTO16, ANCHO16, 1, ANCHO16 / TROZOS, 16};
    case MODO_BIOS_VGA256: return {m.memoria13, ALTO256, ANCHO256, 1, ANCHO256 / TROZOS, 8};
    default:
      return {&m.texto[0][0].caracter,
              FILAS,
              static_cast<int>(sizeof m.texto[0]),
              16,
              (COLUMNAS / TROZOS) * (celdas_de_8 ? 8 : 9),
              1};
  }
}

bool fase_parpadeo(std::int64_t t) {
  const MAQUINA& m = maquina();
  std::int64_t cuadro_ns = m.linea_ns * m.lineas_total;
  return cuadro_ns > 0 && (t / (cuadro_ns * 8)) % 2 == 0;
}

}  // namespace

// The picture depends on the memory and the registers alone: no colour
// register changed in this frame or the last.
bool IMAGEN_AL_DIA::estable() const {
  const MAQUINA& m = maquina();
  if (m.memoria_tras_color) return true;  // composed with the registers as they stand
  const CUADRO_HAZ *actual, *anterior;
  cuadros_haz(ahora_ns(), actual, anterior);
  auto quieto = [&m](const CUADRO_HAZ* c) {
    return !c || c->numero < 0 || (c->cambios == 0 && std::memcmp(c->inicio, m.dac, sizeof m.dac) == 0);
  };
  return quieto(actual) && quieto(anterior);
}

bool IMAGEN_AL_DIA::cambiada(bool memoria_intacta) const {
  if (!valida_ || !estable()) return true;
  const MAQUINA& m = maquina();
  const bool cursor = m.modo == MODO_BIOS_TEXTO && m.tipo_cursor != 0;
  if (memoria_intacta) return cursor && fase_parpadeo(ahora_ns()) != parpadeo_;
  if (m.modo != modo_ || std::memcmp(m.dac, dac_, sizeof dac_) != 0) return true;
  const FORMA f = forma(celdas_de_8_);
  if (std::memcmp(f.memoria, memoria_.data(), memoria_.size()) != 0) return true;
  return m.modo == MODO_BIOS_TEXTO &&
         (m.cursor_columna != cursor_[0] || m.cursor_fila != cursor_[1] || m.tipo_cursor != cursor_[2] ||
          (cursor && fase_parpadeo(ahora_ns()) != parpadeo_));
}

bool IMAGEN_AL_DIA::actualiza(bool celdas_de_8) {
  const MAQUINA& m = maquina();
  int ancho, alto;
  tamano_imagen(ancho, alto, celdas_de_8);
  const bool entera = !valida_ || m.modo != modo_ || celdas_de_8 != celdas_de_8_ || ancho != ancho_ || alto != alto_ ||
                      !estable() || std::memcmp(m.dac, dac_, sizeof dac_) != 0;
  if (ancho != ancho_ || alto != alto_) {
    pixeles_.assign(static_cast<std::size_t>(ancho) * alto, 0);
    ancho_ = ancho;
    alto_ = alto;
  }
  cambios_.clear();
  celdas_de_8_ = celdas_de_8;
  if (entera) {
    componer_en(pixeles_.data(), ancho, celdas_de_8);
    cambios_.push_back({0, 0, ancho, alto});
  } else {
    busca_cambios();
    for (const RECTANGULO& r : cambios_) componer_parte(pixeles_.data(), ancho, r.x, r.y, r.ancho, r.alto, celdas_de_8);
  }
  entera_ = entera;
  recuerda();
  return !cambios_.empty();
}

// Compares the memory with the copy, bringing the copy up to it, and
// lists the rectangles of the picture that differ.
void IMAGEN_AL_DIA::busca_cambios() {
  const MAQUINA& m = maquina();
  const FORMA f = forma(celdas_de_8_);
  const int trozo = f.bytes / TROZOS;
  struct BANDA {
    std::uint32_t trozos = 0;
    int desde = 0, hasta = 0;  // rows
  } bandas[BANDAS_MAXIMAS];
  auto marca = [&](int fila, std::uint32_t trozos) {
    BANDA& b = bandas[fila / f.por_banda];
    if (b.trozos == 0) b.desde = b.hasta = fila;
    b.desde = std::min(b.desde, fila);
    b.hasta = std::max(b.hasta, fila);
    b.trozos |= trozos;
  };
  for (int fila = 0; fila < f.filas; ++fila) {
    const std::uint8_t* ahora = f.memoria + static_cast<std::ptrdiff_t>(fila) * f.bytes;
    std::uint8_t* antes = memoria_.data() + static_cast<std::ptrdiff_t>(fila) * f.bytes;
    if (std::memcmp(ahora, antes, static_cast<std::size_t>(f.bytes)) == 0) continue;
    std::uint32_t trozos = 0;
    for (int t = 0; t < TROZOS; ++t)
      if (std::memcmp(ahora + t * trozo, antes + t * trozo, static_cast<std::size_t>(trozo)) != 0) trozos |= 1u << t;
    std::memcpy(antes, ahora, static_cast<std::size_t>(f.bytes));
    marca(fila, trozos);
  }
  // The text cursor's cell, where it was and where it is, when it moved,
  // changed shape or blinked.
  if (m.modo == MODO_BIOS_TEXTO) {
    const bool parpadeo = fase_parpadeo(ahora_ns());
    if (m.cursor_columna != cursor_[0] || m.cursor_fila != cursor_[1] || m.tipo_cursor != cursor_[2] ||
        parpadeo != parpadeo_) {
      const int celdas_por_trozo = COLUMNAS / TROZOS;
      auto celda = [&](int columna, int fila) {
        if (columna >= 0 && columna < COLUMNAS && fila >= 0 && fila < FILAS)
          marca(fila, 1u << (columna / celdas_por_trozo));
      };
      celda(cursor_[0], cursor_[1]);
      celda(m.cursor_columna, m.cursor_fila);
    }
  }
  for (int b = 0; b * f.por_banda < f.filas; ++b) {
    const std::size_t esta_banda = cambios_.size();
    for (int t = 0; t < TROZOS;) {
      if (!(bandas[b].trozos >> t & 1)) {
        ++t;
        continue;
      }
      int fin = t;
      while (fin < TROZOS && (bandas[b].trozos >> fin & 1)) ++fin;
      RECTANGULO r{t * f.ancho_trozo, bandas[b].desde * f.alto_fila, 0,
                   (bandas[b].hasta - bandas[b].desde + 1) * f.alto_fila};
      r.ancho = std::min(fin * f.ancho_trozo, ancho_) - r.x;
      bool unido = false;
      // One of the band above that ends where this one starts, as wide: one rectangle.
      for (std::size_t i = 0; i < esta_banda && !unido; ++i) {
        RECTANGULO& arriba = cambios_[i];
        if (arriba.x == r.x && arriba.ancho == r.ancho && arriba.y + arriba.alto == r.y) {
          arriba.alto += r.alto;
          unido = true;
        }
      }
      if (!unido) cambios_.push_back(r);
      t = fin;
    }
  }
  if (cambios_.size() > RECTANGULOS_MAXIMOS) {
    int x0 = ancho_, y0 = alto_, x1 = 0, y1 = 0;
    for (const RECTANGULO& r : cambios_) {
      x0 = std::min(x0, r.x);
      y0 = std::min(y0, r.y);
      x1 = std::max(x1, r.x + r.ancho);
      y1 = std::max(y1, r.y + r.alto);
    }
    cambios_.assign(1, {x0, y0, x1 - x0, y1 - y0});
  }
}

void IMAGEN_AL_DIA::recuerda() {
  const MAQUINA& m = maquina();
  valida_ = estable();
  modo_ = m.modo;
  std::memcpy(dac_, m.dac, sizeof dac_);
  if (entera_ || memoria_.empty()) {
    const FORMA f = forma(celdas_de_8_);
    memoria_.assign(f.memoria, f.memoria + static_cast<std::ptrdiff_t>(f.filas) * f.bytes);
  }
  cursor_[0] = m.cursor_columna;
  cursor_[1] = m.cursor_fila;
  cursor_[2] = m.tipo_cursor;
  parpadeo_ = fase_parpadeo(ahora_ns());
}

void AMPLIADOR::prepara(int ancho, int alto, RECTANGULO caja) {
  ancho_ = ancho;
  alto_ = alto;
  caja_ = caja;
  auto tablas = [](int origen, int destino, std::vector<int>& de_cada, std::vector<int>& desde) {
    de_cada.resize(static_cast<std::size_t>(std::max(destino, 0)));
    for (int d = 0; d < destino; ++d)
      de_cada[d] = static_cast<int>((2LL * d + 1) * origen / (2LL * destino));  // under the pixel's centre
    desde.assign(static_cast<std::size_t>(origen) + 1, -1);
    desde[origen] = std::max(destino, 0);
    for (int d = destino - 1; d >= 0; --d) desde[de_cada[d]] = d;
    for (int o = origen - 1; o >= 0; --o)
      if (desde[o] < 0) desde[o] = desde[o + 1];
  };
  tablas(ancho, caja.ancho, columna_, desde_x_);
  veces_ = ancho > 0 && caja.ancho % ancho == 0 ? caja.ancho / ancho : 0;
  tablas(alto, caja.alto, fila_, desde_y_);
}

bool AMPLIADOR::preparado_para(int ancho, int alto, RECTANGULO caja) const {
  return ancho == ancho_ && alto == alto_ && caja.x == caja_.x && caja.y == caja_.y && caja.ancho == caja_.ancho &&
         caja.alto == caja_.alto && !desde_x_.empty();
}

namespace {

// Each pixel `veces` times over: the width known to the compiler.
template <int VECES>
void repite(const std::uint32_t* origen, std::uint32_t* destino, int desde, int hasta) {
  for (int sx = desde; sx < hasta; ++sx) {
    const std::uint32_t v = origen[sx];
    for (int k = 0; k < VECES; ++k) *destino++ = v;
  }
}

}  // namespace

// A box a whole number of times as wide as the picture, from whole pixels
// of it: the common case, done without looking up every column.
void AMPLIADOR::amplia_entero(const std::uint32_t* origen, std::uint32_t* fila, int x0, int x1) const {
  int x = x0;
  while (x < x1 && x % veces_ != 0) fila[x] = origen[columna_[x]], ++x;  // a part pixel first
  const int fin = x1 - x1 % veces_;
  if (x < fin) {
    const int desde = x / veces_, hasta = fin / veces_;
    std::uint32_t* d = fila + x;
    switch (veces_) {
      case 1: std::memcpy(d, origen + desde, sizeof(std::uint32_t) * static_cast<std::size_t>(hasta - desde)); break;
      case 2: repite<2>(origen, d, desde, hasta); break;
      case 3: repite<3>(origen, d, desde, hasta); break;
      case 4: repite<4>(origen, d, desde, hasta); break;
      case 5: repite<5>(origen, d, desde, hasta); break;
      case 6: repite<6>(origen, d, desde, hasta); break;
      default:
        for (int xx = x; xx < fin; ++xx) fila[xx] = origen[columna_[xx]];
        break;
    }
    x = fin;
  }
  for (; x < x1; ++x) fila[x] = origen[columna_[x]];  // and a part pixel last
}

RECTANGULO AMPLIADOR::destino(RECTANGULO r) const {
  const int x0 = std::clamp(r.x, 0, ancho_), x1 = std::clamp(r.x + r.ancho, x0, ancho_);
  const int y0 = std::clamp(r.y, 0, alto_), y1 = std::clamp(r.y + r.alto, y0, alto_);
  return {caja_.x + desde_x_[x0], caja_.y + desde_y_[y0], desde_x_[x1] - desde_x_[x0], desde_y_[y1] - desde_y_[y0]};
}

void AMPLIADOR::amplia(const std::uint32_t* imagen, int paso, std::uint32_t* superficie, int paso_superficie,
                       RECTANGULO r) const {
  const RECTANGULO d = destino(r);
  const int x0 = d.x - caja_.x, x1 = x0 + d.ancho, y0 = d.y - caja_.y, y1 = y0 + d.alto;
  const std::uint32_t* anterior = nullptr;
  for (int y = y0; y < y1; ++y) {
    std::uint32_t* fila = superficie + static_cast<std::ptrdiff_t>(caja_.y + y) * paso_superficie + caja_.x;
    if (anterior && fila_[y] == fila_[y - 1]) {
      std::memcpy(fila + x0, anterior + x0, sizeof(std::uint32_t) * static_cast<std::size_t>(x1 - x0));
    } else {
      const std::uint32_t* origen = imagen + static_cast<std::ptrdiff_t>(fila_[y]) * paso;
      if (veces_ > 0) amplia_entero(origen, fila, x0, x1);
      else
        for (int x = x0; x < x1; ++x) fila[x] = origen[columna_[x]];
    }
    anterior = fila;
  }
}

}  // namespace pc::interno
