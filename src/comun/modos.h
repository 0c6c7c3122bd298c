// The two screen services every screen uses: called by the shell, the
// menus, the maze, the pictures, the ending and the play loop.
#pragma once

namespace zumbel {

// Called by every screen before or after it draws: clears the screen.
void limpia_pantalla();
// Called at start-up and after every stay in another mode: 640 x 480 x 16
// with every drawing setting at its default.
void modo_vga();

}  // namespace zumbel
