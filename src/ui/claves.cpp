#include "ui/claves.h"

#include <cstring>

#include "comun/modos.h"
#include "platform/graficos.h"
#include "platform/reloj.h"
#include "platform/teclado.h"
#include "ui/marco.h"

namespace zumbel {

const char* const CLAVES[20] = {
    "",  // the first level needs no code
    "cocos", "muros", "pasos", "ojito", "susto", "zumbo", "belzu", "rayas", "giros", "tunel",
    "fugaz", "brujo", "vuelo", "gusto", "cerco", "lazos", "zarpa", "pulpo", "cielo",
};

namespace {

constexpr int ULTIMA_CLAVE = 19;

// What the level-complete screen says instead of a code after the last
// level, as long as a code line, so it stands where the code would.
constexpr char SIN_MAS_FASES[] = "NO QUEDAN MAS FASES: ERES EL MEJOR";
static_assert(sizeof SIN_MAS_FASES == 35, "it stands where a 34-character code line would");

// A level index as the game shows it: "00" to "19".
void dos_cifras(int fase, char* destino) {
  destino[0] = fase < 10 ? '0' : '1';
  destino[1] = static_cast<char>('0' + (fase < 10 ? fase : fase - 10));
}

}  // namespace

int leer_clave() {
  char clave[7] = "     ";
  const char mensaje[] = "INTRODUZCA LA CLAVE DE ACCESO: ";
  const char oculto[] = "*";
  int fase = 0;
  int x = pc::getmaxx() + 1;
  int y = pc::getmaxy() + 1;

  pantalla_3D();
  pc::setcolor(4);
  pc::outtextxy(x / 5 - 31 / 2, y / 2, mensaje);
  agujero(400, 235);
  pc::setcolor(4);
  // Exactly five codes, with no Enter and no correction: an extended key
  // fills two places, and its leading 0 ends the text there.
  for (int i = 0; i < 5; ++i) {
    clave[i] = static_cast<char>(pc::getch());
    pc::outtextxy(404 + 8 * i, 239, oculto);
  }

  for (int n = 1; n <= ULTIMA_CLAVE && fase == 0; ++n)
    if (std::strcmp(clave, CLAVES[n]) == 0) fase = n;

  if (fase == 0) {
    limpia_pantalla();
    pantalla_3D();
    crear_boton(250, 200, "CLAVE INCORRECTA");
    // Only a key pressed while the message shows dismisses it; an
    // extended key counts as one, so no stray scan code reaches the game.
    pc::vacia_teclado();
    if (pc::getch() == 0) pc::getch();
    pulsar_boton(250, 200, "CLAVE INCORRECTA");
  }

  pc::delay(350);
  limpia_pantalla();
  return fase;
}

void pasa_fase(int fase) {
  char mensaje[41] = "ENHORABUENA, HAS COMPLETADO EL NIVEL   ";
  char mensaje2[36] = "EL CODIGO DE LA FASE    ES        ";
  char aux[7];  // the next level's code, as a string
  int x = pc::getmaxx() - 1;
  int y = pc::getmaxy() - 1;

  if (fase < 0) fase = 0;
  if (fase > ULTIMA_CLAVE) fase = ULTIMA_CLAVE;
  dos_cifras(fase, mensaje + 37);

  // After the last level there is no next code to give.
  if (fase + 1 <= ULTIMA_CLAVE) {
    dos_cifras(fase + 1, mensaje2 + 21);
    std::strncpy(aux, CLAVES[fase + 1], 6);
    aux[6] = '\0';
    for (int i = 0; i < 5 && aux[i] != '\0'; ++i) mensaje2[29 + i] = aux[i];
  } else {
    std::strcpy(mensaje2, SIN_MAS_FASES);
  }

  limpia_pantalla();
  pantalla_3D();
  pc::setcolor(4);
  pc::outtextxy(x / 5 - 39 / 2, y / 2, mensaje);
  pc::outtextxy(x / 5 - 34 / 2, y / 2 + 20, mensaje2);
  pc::sleep(8);
}

}  // namespace zumbel
