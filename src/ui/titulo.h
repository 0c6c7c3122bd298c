// The title logo "ZUM-BEL" drawn from primitives on a light blue field.
#pragma once

namespace zumbel {

// Called by the menu (13, 9) and the status panel (15, 58): grid position.
void titulo(int xpos, int ypos);

}  // namespace zumbel
