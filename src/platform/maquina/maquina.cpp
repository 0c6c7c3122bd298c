// The machine itself: its state at power-on, video modes with their
// standard palettes, the colour registers, the beam, the key buffer and
// the backend it runs on.
#include "maquina.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace pc::interno {

namespace {

MAQUINA la_maquina;
std::unique_ptr<BACKEND> el_backend;

// The VGA's default 256 colours: the 16 EGA colours, a grey ramp, then a
// 24-hue wheel at three saturations and three intensities, then black.
void carga_paleta_estandar(RGB* p) {
  for (int i = 0; i < 16; ++i) p[i] = color_ega(DAC_DE_ATRIBUTO[i]);
  static const std::uint8_t grises[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i) p[16 + i] = {grises[i], grises[i], grises[i]};
  // Three brightnesses, each in three saturations.
  // clang-format off
  static const std::uint8_t niveles[9][5] = {
      {0, 16, 31, 47, 63},  {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
      {0, 7, 14, 21, 28},   {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
      {0, 4, 8, 12, 16},    {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16},
  };
  // clang-format on
  for (int grupo = 0; grupo < 9; ++grupo) {
    const std::uint8_t* v = niveles[grupo];
    for (int h = 0; h < 24; ++h) {
      // Around the wheel from blue: red rises, blue falls, green rises,
      // red falls, blue rises, green falls; four steps each.
      int tramo = h / 4, paso = h % 4;
      std::uint8_t sube = v[paso], baja = v[4 - paso], lo = v[0], hi = v[4];
      RGB c{};
      switch (tramo) {
        case 0: c = {sube, lo, hi}; break;
        case 1: c = {hi, lo, baja}; break;
        case 2: c = {hi, sube, lo}; break;
        case 3: c = {baja, hi, lo}; break;
        case 4: c = {lo, hi, sube}; break;
        default: c = {lo, baja, hi}; break;
      }
      p[32 + grupo * 24 + h] = c;
    }
  }
  for (int i = 248; i < 256; ++i) p[i] = {0, 0, 0};
}

// The last read of port 3DAh: when it ended and the bits it saw.
std::int64_t sondeo_fin_ns = -1, sondeo_ultimo_ns = -1;
std::uint8_t sondeo_bits = 0;

void reinicia_cuadros(std::int64_t t) {
  MAQUINA& m = la_maquina;
  m.haz_inicio_ns = t;
  sondeo_fin_ns = sondeo_ultimo_ns = -1;
  for (CUADRO_HAZ* c : {&m.cuadro_actual, &m.cuadro_anterior}) {
    c->numero = c == &m.cuadro_actual ? 0 : -1;
    std::memcpy(c->inicio, m.dac, sizeof m.dac);
    c->cambios = 0;
  }
}

void limpia_texto(MAQUINA& m) {
  for (auto& fila : m.texto)
    for (auto& celda : fila) celda = {' ', 0x07};
  m.cursor_columna = m.cursor_fila = 0;
}

void reinicia_maquina(MAQUINA& m) {
  m.modo = MODO_BIOS_TEXTO;
  std::memset(m.vga16, 0, sizeof m.vga16);
  std::memset(m.memoria13, 0, sizeof m.memoria13);
  limpia_texto(m);
  m.tipo_cursor = 2;
  m.atributo_texto = 0x07;
  carga_paleta_estandar(m.dac);
  for (int i = 0; i < 64; ++i) m.dac[i] = color_ega(i);
  m.memoria_tras_color = true;
  m.dac_escritura = m.dac_fase_escritura = 0;
  m.dac_pendiente[0] = m.dac_pendiente[1] = 0;
  m.dac_lectura = m.dac_fase_lectura = 0;
  m.interrupciones = true;
  m.teclas_cuantas = 0;
  m.scan_pendiente = -1;
  m.diferidas_cuantas = 0;
  m.raton_presente = true;
  m.raton_x = 320;
  m.raton_y = 240;
  m.raton_botones = 0;
  m.raton_leido = true;
  m.raton_luego_botones = -1;
  m.raton_contador = -1;
  m.tono_hz = 0;
  m.en_pausa = false;
  m.contraste_alto = false;
  m.ns_vuelta_calibracion = costes().vuelta_calibracion;
}

// Timing of the two scan rates: 640 x 480 at 60 Hz (525 lines), and the
// 400-line modes (text, and 320 x 200 scanned twice) at 70 Hz (449 lines).
// Both have a 31.78 us line whose first 25.42 us are visible.
void pon_haz(MAQUINA& m) {
  m.linea_ns = 31778;
  m.visible_ns = 25422;
  if (m.modo == MODO_BIOS_VGA16) {
    m.lineas_total = 525;
    m.lineas_visibles = 480;
    m.retrazado_desde = 490;
    m.retrazado_hasta = 492;
  } else {
    m.lineas_total = 449;
    m.lineas_visibles = 400;
    m.retrazado_desde = 412;
    m.retrazado_hasta = 414;
  }
}

}  // namespace

COSTES costes_en_uso = COSTES_486DX_33;

MAQUINA& maquina() { return la_maquina; }

std::uint64_t operaciones = 0;
std::uint64_t operacion_vigilada = UINT64_MAX;
void (*al_llegar_vigilada)() = nullptr;
BACKEND& backend() { return *el_backend; }
std::int64_t ahora_ns() { return el_backend->ahora_ns(); }

void pon_modo(int modo) {
  MAQUINA& m = la_maquina;
  cobra(costes().cambio_modo);
  m.modo = modo;
  carga_paleta_estandar(m.dac);
  if (modo == MODO_BIOS_VGA256) {
    std::memset(m.memoria13, 0, sizeof m.memoria13);
  } else {
    for (int i = 0; i < 64; ++i) m.dac[i] = color_ega(i);
    if (modo == MODO_BIOS_VGA16) std::memset(m.vga16, 0, sizeof m.vga16);
    else {
      limpia_texto(m);
      m.tipo_cursor = 2;
    }
  }
  m.dac_fase_escritura = m.dac_fase_lectura = 0;
  m.memoria_tras_color = true;
  pon_haz(m);
  reinicia_cuadros(ahora_ns());
  el_backend->modo_cambiado();
}

namespace {

// Time into the frame in progress; a moment before the beam started counts
// as the start of its first frame.
std::int64_t dentro_cuadro(std::int64_t t) {
  const MAQUINA& m = la_maquina;
  std::int64_t rel = t - m.haz_inicio_ns;
  return rel > 0 ? rel % (m.linea_ns * m.lineas_total) : 0;
}

std::int64_t numero_cuadro(std::int64_t t) {
  const MAQUINA& m = la_maquina;
  std::int64_t rel = t - m.haz_inicio_ns;
  return rel > 0 ? rel / (m.linea_ns * m.lineas_total) : 0;
}

}  // namespace

int linea_haz(std::int64_t t) { return static_cast<int>(dentro_cuadro(t) / la_maquina.linea_ns); }

namespace {

// The beam at a moment: bits 3 and 0 of port 3DAh.
std::uint8_t estado_haz(std::int64_t t) {
  const MAQUINA& m = la_maquina;
  std::int64_t dentro = dentro_cuadro(t);
  int linea = static_cast<int>(dentro / m.linea_ns);
  std::int64_t en_linea = dentro % m.linea_ns;
  std::uint8_t bits = 0;
  if (linea >= m.lineas_visibles || en_linea >= m.visible_ns) bits |= 0x01;
  if (linea >= m.retrazado_desde && linea < m.retrazado_hasta) bits |= 0x08;
  return bits;
}

// The first moment after t at which the bits of port 3DAh change.
std::int64_t proximo_cambio_haz(std::int64_t t) {
  const MAQUINA& m = la_maquina;
  const std::uint8_t bits = estado_haz(t);
  const std::int64_t en_linea = dentro_cuadro(t) % m.linea_ns;
  std::int64_t linea = t - en_linea;  // where the current line began
  // The bits only change where a line's visible part ends or a line ends.
  for (int i = 0; i <= m.lineas_total; ++i, linea += m.linea_ns)
    for (std::int64_t c : {linea + m.visible_ns, linea + m.linea_ns})
      if (c > t && estado_haz(c) != bits) return c;
  return t;
}

}  // namespace

std::uint8_t lee_estado_haz() {
  std::int64_t t = ahora_ns();
  std::uint8_t bits = estado_haz(t);
  // Read again at once, with nothing but the read charged in between, and
  // found as it was: the program polls, so it is charged up to the moment
  // its next read sees the bits change.
  std::int64_t resto = 0;
  if (sondeo_fin_ns >= 0 && t - sondeo_fin_ns <= costes().puerto + costes().puerto / 2 && bits == sondeo_bits)
    resto = proximo_cambio_haz(t) - t - costes().puerto;
  sondeo_bits = bits;
  sondeo_ultimo_ns = t;
  if (resto > 0) cobra(resto);
  sondeo_fin_ns = ahora_ns();
  return bits;
}

std::int64_t ultimo_sondeo_haz_ns() { return sondeo_ultimo_ns; }

void cuadros_haz(std::int64_t t, const CUADRO_HAZ*& actual, const CUADRO_HAZ*& anterior) {
  const MAQUINA& m = la_maquina;
  std::int64_t numero = numero_cuadro(t);
  actual = numero <= m.cuadro_actual.numero ? &m.cuadro_actual : nullptr;
  anterior = actual ? &m.cuadro_anterior : (numero == m.cuadro_actual.numero + 1 ? &m.cuadro_actual : nullptr);
}

void avanza_haz(std::int64_t t) {
  MAQUINA& m = la_maquina;
  std::int64_t numero = numero_cuadro(t);
  if (numero <= m.cuadro_actual.numero) return;
  if (numero == m.cuadro_actual.numero + 1) {
    // Only the changes made are worth copying.
    CUADRO_HAZ& a = m.cuadro_anterior;
    const CUADRO_HAZ& c = m.cuadro_actual;
    a.numero = c.numero;
    std::memcpy(a.inicio, c.inicio, sizeof a.inicio);
    a.cambios = c.cambios;
    std::memcpy(a.cambio, c.cambio, sizeof c.cambio[0] * static_cast<std::size_t>(c.cambios));
  } else {
    // Whole frames went by unchanged: the last one showed the registers as
    // they stand now.
    m.cuadro_anterior.numero = numero - 1;
    std::memcpy(m.cuadro_anterior.inicio, m.dac, sizeof m.dac);
    m.cuadro_anterior.cambios = 0;
  }
  m.cuadro_actual.numero = numero;
  std::memcpy(m.cuadro_actual.inicio, m.dac, sizeof m.dac);
  m.cuadro_actual.cambios = 0;
}

void confirma_color(int indice, RGB color) {
  MAQUINA& m = la_maquina;
  std::int64_t t = ahora_ns();
  avanza_haz(t);
  if (m.memoria_tras_color) {
    // The lines scanned under older colours held older memory: from here
    // on they count as scanned with the colours as they stand.
    for (CUADRO_HAZ* c : {&m.cuadro_actual, &m.cuadro_anterior}) {
      std::memcpy(c->inicio, m.dac, sizeof m.dac);
      c->cambios = 0;
    }
    m.memoria_tras_color = false;
  }
  m.dac[indice] = color;
  int desde = linea_haz(t) + 1;
  CUADRO_HAZ& c = m.cuadro_actual;
  if (desde < m.lineas_total && c.cambios < CAMBIOS_POR_CUADRO)
    c.cambio[c.cambios++] = {desde, static_cast<std::uint8_t>(indice), color};
}

namespace {
int en_pantalla(int v, int limite) { return v < 0 ? 0 : (v >= limite ? limite - 1 : v); }
}  // namespace

void pon_raton(int x, int y, int botones) {
  MAQUINA& m = la_maquina;
  m.raton_x = en_pantalla(x, ANCHO16);
  m.raton_y = en_pantalla(y, ALTO16);
  m.raton_botones = botones;
  m.raton_leido = true;
  m.raton_luego_botones = -1;
}

void mueve_raton(int x, int y, int botones) {
  MAQUINA& m = la_maquina;
  if (m.raton_luego_botones >= 0 || (botones != m.raton_botones && !m.raton_leido)) {
    m.raton_luego_x = en_pantalla(x, ANCHO16);
    m.raton_luego_y = en_pantalla(y, ALTO16);
    m.raton_luego_botones = botones;
    return;
  }
  if (botones != m.raton_botones) m.raton_leido = false;
  m.raton_x = en_pantalla(x, ANCHO16);
  m.raton_y = en_pantalla(y, ALTO16);
  m.raton_botones = botones;
}

void lee_raton(int& x, int& y, int& botones) {
  MAQUINA& m = la_maquina;
  x = m.raton_x;
  y = m.raton_y;
  botones = m.raton_botones;
  m.raton_leido = true;
  if (m.raton_luego_botones >= 0) {
    m.raton_x = m.raton_luego_x;
    m.raton_y = m.raton_luego_y;
    m.raton_leido = m.raton_luego_botones == m.raton_botones;
    m.raton_botones = m.raton_luego_botones;
    m.raton_luego_botones = -1;
  }
}

void coloca_raton(int x, int y) {
  MAQUINA& m = la_maquina;
  m.raton_x = m.raton_luego_x = en_pantalla(x, ANCHO16);
  m.raton_y = m.raton_luego_y = en_pantalla(y, ALTO16);
}

void enciende_maquina() { reinicia_maquina(la_maquina); }

bool hay_backend() { return el_backend != nullptr; }

void quita_backend() { el_backend.reset(); }

void pon_backend(std::unique_ptr<BACKEND> b) {
  el_backend = std::move(b);
  pon_haz(la_maquina);
  reinicia_cuadros(el_backend->ahora_ns());
}

}  // namespace pc::interno
