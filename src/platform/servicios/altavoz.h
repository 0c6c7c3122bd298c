// The PC speaker: a square-wave tone until nosound. The caller's delay gives
// the length, so a cue blocks for exactly its time.
#pragma once

namespace pc {

void sound(unsigned hercios);
void nosound();

}  // namespace pc
