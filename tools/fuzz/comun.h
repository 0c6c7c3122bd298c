// What every loader's fuzz target shares: the in-memory machine started
// once in a folder of its own, each input laid down as the data file the
// loader opens, and the loaders' way out (exit) caught as an answer, so a
// refused file is a result to check and not the end of the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace fuzz {

// The targets' LLVMFuzzerInitialize is the shared one (comun.cpp): once,
// before the first input, it enters a fresh folder (in
// $ZUMBEL_FUZZ_CARPETA, else /dev/shm when there is one: the hall of fame
// is saved with fsync at every name, else /tmp) and sends standard output,
// where the loaders' messages go, to /dev/null.

// For every input: the machine as at power-on, its clock and console log
// empty, so no input sees what another left.
void arranca();

// For every input of a loader: the machine as arranca leaves it, in the
// game's 640 x 480 mode, and the input written as the data file `nombre`
// the loader opens.
void arranca_con_fichero(const char* nombre, const std::uint8_t* datos, std::size_t tamanyo);

// Runs `paso`; -1 when it returns, else the status it asked to exit with.
int estado_de(const std::function<void()>& paso);

// What the console printed since the last call or the start.
std::string salida_nueva();

// A finding: says what and aborts, so libFuzzer keeps the input.
[[noreturn]] void falla(const char* objetivo, const std::string& que);

}  // namespace fuzz
