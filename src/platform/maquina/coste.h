// What each service cost on a PC of the period. Every drawing operation,
// port access and BIOS call is charged its time, so that work with no
// delay in it still takes the time a player of the time saw, and a busy
// poll sleeps instead of burning a core. Figures in nanoseconds.
//
// The game was made for a 486DX at 33 MHz with a 16-bit ISA VGA card, the
// machine every start gives. On it, with the game's own code: a palette
// fade (1001 loads of 769 port writes) about 0.8 s; a step of play with
// four ghosts at no delay about 30 ms; the attract run about 2.5 s. The
// settings may choose three other machines of the time instead.
#pragma once

#include <cstdint>

namespace pc::interno {

struct COSTES {
  std::int64_t puerto;              // one IN or OUT to the video card
  std::int64_t memoria_video;       // one byte the program writes to A000h
  std::int64_t llamada;             // entering a drawing routine
  std::int64_t putpixel;            // putpixel / getpixel, planar mode
  std::int64_t pixel_trazo;         // each pixel of a line, outline or arc
  std::int64_t pixel_relleno;       // each pixel a fill paints
  std::int64_t caracter;            // one 8 x 8 character of outtextxy
  std::int64_t borrado;             // cleardevice: 38400 planar bytes
  std::int64_t cambio_modo;         // interrupt 10h, function 00h
  std::int64_t teclado;             // interrupt 16h: a key test or read
  std::int64_t raton;               // interrupt 33h
  std::int64_t consola;             // one character through DOS to the screen
  std::int64_t altavoz;             // programming the timer for a tone
  std::int64_t vuelta_calibracion;  // one turn of the start-up calibration loop
};

// One turn of the start-up calibration loop is `i < 2000000`, `i % 50000`,
// `i += 2` on a 32-bit long in 16-bit code:
//   compare and branch on the two halves of i in memory
//   push dividend and divisor, far call and return
//   the runtime's long modulo: frame, loads, sign tests
//   its divide: the divisor fits in 16 bits, so two chained DIV r16
//   test of the result, add with carry into the high half
// The game's base delay is 52 less the ticks a million turns take, at
// least 12.

// 486DX/33, 16-bit ISA VGA. Ports and video memory go over the 8 MHz ISA
// bus, about a microsecond an I/O cycle; the rest is the CPU at 30 ns a
// clock with its 8 KB cache. A planar putpixel is three register writes
// and a latched read-modify-write; a character of outtextxy eight rows of
// bit-mask writes. The calibration turn: compare and branch ~10 clocks,
// call and return ~35, the modulo's frame and tests ~40, two DIV r16 of 24
// ~48, the test and the carry ~17: ~150 clocks, 4.5 us. A million turns
// take 4.5 s, some 82 ticks, so that PC measured the slowest speed the
// calibration gives (12).
// clang-format off
constexpr COSTES COSTES_486DX_33 = {
    1000, 150, 2000, 3500, 600, 250, 15000, 8000000, 20000000, 5000, 20000, 60000, 3000, 4500};

// 386DX/25, 16-bit ISA VGA of the 386's day (a slower card, more wait
// states). The CPU takes 40 ns a clock and about twice the 486's clocks
// for the same code (no internal cache, memory operands 2 clocks and a
// wait state, no single-clock moves), so CPU-bound work is some 2.6 times
// longer. ISA cycles are the bus's, the same, but the 386 takes longer to
// issue them and the card answers slower: ports 1.2 us, video bytes 250 ns.
// Calibration turn: compare and branch ~20 clocks, call and return ~45,
// the modulo's frame ~70, two DIV r16 of 22 ~44, test and carry ~30:
// ~210 clocks plus wait states, 9.6 us; 9.6 s, some 175 ticks: 12.
constexpr COSTES COSTES_386DX_25 = {
    1200, 250, 5300, 4900, 1300, 650, 27000, 10000000, 28000000, 12000, 48000, 140000, 3500, 9600};

// 486DX2/66 with a VESA local-bus card (as such machines came): the CPU
// runs its clocks at 15 ns on the same code, half the 486DX/33's time when
// the cache holds it; the card sits on the 33 MHz local bus: a port write
// ~400 ns (the OUT itself and a few bus clocks), a video byte ~40 ns
// (posted writes), a whole-screen clear ~2 ms. The timer chip is still
// on the ISA side: the speaker costs what it did. BIOS calls run shadowed
// in RAM at CPU speed. Calibration turn: the same ~150 clocks, 2.3 us;
// 2.3 s, some 41 ticks: 52 - 41 is below 12, so 12 again.
constexpr COSTES COSTES_486DX2_66 = {
    400, 40, 1000, 1450, 230, 130, 6400, 2000000, 10000000, 2500, 10000, 30000, 3000, 2300};

// Pentium 90 with a PCI card: 11.1 ns a clock and two pipes, so simple code
// takes some 0.7 times the 486's clocks; I/O instructions stay slow on the
// Pentium (~25 clocks) and a PCI cycle adds ~150 ns: a port write ~350 ns;
// a video byte ~30 ns, a whole-screen clear ~1.5 ms. The timer chip is on
// the ISA side. Calibration turn: the two DIV r16 (25 clocks each) do not
// pair, the rest pairs in part: ~110 clocks, 1.2 us; 1.2 s, some 22 ticks,
// and a base delay of about 30: this is the PC the calibration was made
// to slow down.
constexpr COSTES COSTES_PENTIUM_90 = {
    350, 30, 500, 1200, 140, 70, 4500, 1500000, 8000000, 1200, 5000, 15000, 3000, 1200};
// clang-format on

// The PC in use, set at every start from the settings (the services'
// start-up picks the table).
extern COSTES costes_en_uso;
inline const COSTES& costes() { return costes_en_uso; }

}  // namespace pc::interno
