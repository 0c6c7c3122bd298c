// A gamepad through SDL's game controller interface, with SDL's virtual
// joystick standing in for one: taken when plugged in while the machine
// runs, its buttons and stick as keys, dropped when unplugged and taken
// again when plugged back.
#include "platform/raton.h"
#include "platform/reloj.h"
#include "ventana.h"

namespace {

using namespace prueba_ventana;

class MANDO_VIRTUAL : public CON_VENTANA {
 protected:
  void SetUp() override {
    // The virtual X server may give no window the focus; SDL keeps the
    // pad's events from a window without it unless told.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    CON_VENTANA::SetUp();
  }
  void TearDown() override {
    if (palanca_) SDL_JoystickClose(palanca_);
    if (indice_ >= 0) SDL_JoystickDetachVirtual(indice_);
    CON_VENTANA::TearDown();
    unsetenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS");
  }

  // Plugs a pad in; false when this SDL has no virtual joystick.
  bool enchufa() {
    indice_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                        SDL_CONTROLLER_BUTTON_MAX, 0);
    if (indice_ < 0) return false;
    palanca_ = SDL_JoystickOpen(indice_);
    pc::delay(50);  // the machine takes it at its next look at the events
    return palanca_ != nullptr;
  }
  void desenchufa() {
    SDL_JoystickClose(palanca_);
    palanca_ = nullptr;
    SDL_JoystickDetachVirtual(indice_);
    indice_ = -1;
    pc::delay(50);
  }
  void boton(SDL_GameControllerButton b) {
    SDL_JoystickSetVirtualButton(palanca_, b, 1);
    pc::delay(30);
    SDL_JoystickSetVirtualButton(palanca_, b, 0);
    pc::delay(30);
  }
  void eje(SDL_GameControllerAxis a, Sint16 v) {
    SDL_JoystickSetVirtualAxis(palanca_, a, v);
    pc::delay(30);
  }

  int indice_ = -1;
  SDL_Joystick* palanca_ = nullptr;
};

TEST_F(MANDO_VIRTUAL, APadPluggedInWhileRunningGivesKeysAndIsDroppedWhenUnplugged) {
  if (!enchufa()) GTEST_SKIP() << "no virtual joystick in this SDL: " << SDL_GetError();
  boton(SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(lee_teclas(), std::vector<int>{13});
  boton(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  boton(SDL_CONTROLLER_BUTTON_START);
  EXPECT_EQ(lee_teclas(), (std::vector<int>{0, 75, ' '}));
  eje(SDL_CONTROLLER_AXIS_LEFTY, 5000);  // inside the dead zone
  EXPECT_TRUE(lee_teclas().empty());
  eje(SDL_CONTROLLER_AXIS_LEFTY, 32767);
  eje(SDL_CONTROLLER_AXIS_LEFTY, 0);
  EXPECT_EQ(lee_teclas(), (std::vector<int>{0, 80}));

  // With the pointer shown, as in the menu, B is the last entry.
  pc::REGS_RATON r{1, 0, 0, 0};
  pc::int33(r);
  boton(SDL_CONTROLLER_BUTTON_B);
  EXPECT_EQ(lee_teclas(), std::vector<int>{'4'});
  r.ax = 2;
  pc::int33(r);

  desenchufa();
  ASSERT_TRUE(enchufa());
  boton(SDL_CONTROLLER_BUTTON_B);
  EXPECT_EQ(lee_teclas(), std::vector<int>{27}) << "plugged back, the pad works again";
}

}  // namespace
