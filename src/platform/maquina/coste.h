// What each service cost on the period PC the game was made for: a 486DX
// at 33 MHz with a 16-bit ISA VGA card. Every drawing operation, port
// access and BIOS call is charged its time, so that work with no delay in
// it still takes the time a player of the time saw, and a busy poll sleeps
// instead of burning a core. Figures in nanoseconds.
//
// They give, with the game's own code: a palette fade (1001 loads of 769
// port writes) about 0.8 s; a step of play with four ghosts at no delay
// about 30 ms; the attract run about 2.5 s.
#pragma once

#include <cstdint>

namespace pc::interno {

constexpr std::int64_t NS_PUERTO = 1000;           // one IN or OUT over the ISA bus
constexpr std::int64_t NS_MEMORIA_VIDEO = 150;     // one byte the program writes to A000h
constexpr std::int64_t NS_LLAMADA = 2000;          // entering a drawing routine
constexpr std::int64_t NS_PUTPIXEL = 3500;         // putpixel / getpixel, planar mode
constexpr std::int64_t NS_PIXEL_TRAZO = 600;       // each pixel of a line, outline or arc
constexpr std::int64_t NS_PIXEL_RELLENO = 250;     // each pixel a fill paints
constexpr std::int64_t NS_CARACTER = 15000;        // one 8 x 8 character of outtextxy
constexpr std::int64_t NS_BORRADO = 8000000;       // cleardevice: 38400 planar bytes
constexpr std::int64_t NS_CAMBIO_MODO = 20000000;  // interrupt 10h, function 00h
constexpr std::int64_t NS_TECLADO = 5000;          // interrupt 16h: a key test or read
constexpr std::int64_t NS_RATON = 20000;           // interrupt 33h
constexpr std::int64_t NS_CONSOLA = 60000;         // one character through DOS to the screen
constexpr std::int64_t NS_ALTAVOZ = 3000;          // programming the timer for a tone

// One turn of the start-up calibration loop: `i < 2000000`, `i % 50000`,
// `i += 2` on a 32-bit long in 16-bit code, at 30 ns a clock:
//   compare and branch on the two halves of i in memory    ~10 clocks
//   push dividend and divisor, far call and return         ~35 clocks
//   the runtime's long modulo: frame, loads, sign tests    ~40 clocks
//   its divide: the divisor fits in 16 bits, so two
//   chained DIV r16 of 24 clocks each                      ~48 clocks
//   test of the result, add with carry into the high half  ~17 clocks
// about 150 clocks: 4.5 us. A million turns take 4.5 s, some 82 ticks, so
// that PC measured the slowest speed the calibration gives.
constexpr std::int64_t NS_VUELTA_CALIBRACION = 4500;

}  // namespace pc::interno
