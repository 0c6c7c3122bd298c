// The mouse driver, interrupt 33h. Functions: 1 show the pointer, 2 hide it
// (counted as the driver counts), 3 buttons in bx (1 left, 2 right,
// 4 middle) and position in cx, dx in 640 x 480 pixels, 4 put the pointer at
// (cx, dx). With no mouse, 3 reports no buttons at the last place set.
#pragma once

namespace pc {

struct REGS_RATON {
  int ax, bx, cx, dx;
};

void int33(REGS_RATON& r);

}  // namespace pc
