// The picture a monitor shows, kept from one present to the next and
// brought up to date by composing again only what changed since; and its
// nearest-neighbour stretch into a window, whole or by rectangles. Used by
// the window for every frame it presents, and by the tests that hold it to
// the picture composed whole.
#pragma once

#include <cstdint>
#include <vector>

namespace pc::interno {

struct RECTANGULO {
  int x = 0, y = 0, ancho = 0, alto = 0;
};

class IMAGEN_AL_DIA {
 public:
  // Would the picture now differ from the last one brought up to date?
  // `memoria_intacta`: the program has not run since the screen was last
  // found unchanged, so only what time alone changes (the blinking
  // cursor) needs looking at.
  bool cambiada(bool memoria_intacta) const;
  // Brings the picture up to the screen as it stands (`celdas_de_8` as
  // for componer_en). False when nothing changed. A new mode or size, a
  // colour register changed, or a frame whose colours changed part way
  // down composes it whole.
  bool actualiza(bool celdas_de_8);
  // The next update composes the whole picture.
  void olvida() { valida_ = false; }
  // The last picture showed a settled screen: only the program changes it.
  bool valida() const { return valida_; }

  const std::uint32_t* pixeles() const { return pixeles_.data(); }
  int ancho() const { return ancho_; }
  int alto() const { return alto_; }
  // What the last update composed: the whole picture, or these rectangles.
  bool entera() const { return entera_; }
  const std::vector<RECTANGULO>& cambios() const { return cambios_; }

 private:
  bool estable() const;
  void busca_cambios();
  void recuerda();

  bool valida_ = false, entera_ = false, celdas_de_8_ = false;
  int modo_ = -1;
  int cursor_[3] = {};
  bool parpadeo_ = false;
  std::uint8_t dac_[768] = {};
  std::vector<std::uint8_t> memoria_;
  std::vector<std::uint32_t> pixeles_;
  int ancho_ = 0, alto_ = 0;
  std::vector<RECTANGULO> cambios_;
};

// Stretches a picture into a box of a surface, nearest neighbour: each
// pixel of the box shows the picture's pixel under its centre.
class AMPLIADOR {
 public:
  // A picture `ancho` x `alto` into `caja`, in the surface's pixels.
  void prepara(int ancho, int alto, RECTANGULO caja);
  bool preparado_para(int ancho, int alto, RECTANGULO caja) const;
  // The surface's pixels that show the picture's rectangle `r` (maybe none).
  RECTANGULO destino(RECTANGULO r) const;
  // Writes them from the picture (`paso`: pixels from one row to the next).
  void amplia(const std::uint32_t* imagen, int paso, std::uint32_t* superficie, int paso_superficie,
              RECTANGULO r) const;

 private:
  void amplia_entero(const std::uint32_t* origen, std::uint32_t* fila, int x0, int x1) const;

  int ancho_ = 0, alto_ = 0;
  RECTANGULO caja_;
  int veces_ = 0;                       // the box's width in the picture's, when a whole number
  std::vector<int> columna_, fila_;     // the picture's column and row under each of the box's
  std::vector<int> desde_x_, desde_y_;  // the box's first column and row showing each of the picture's
};

}  // namespace pc::interno
