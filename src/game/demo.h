// The attract run: the figure chased across the empty screen and back.
#pragma once

namespace zumbel {

// Called once by the shell right after the 640 x 480 mode is entered.
void intro_demo();

}  // namespace zumbel
