// The 8 x 8 character set of the 16-colour screen (the text mode has its
// own, 8 x 16, in fuente8x16.cpp): the printable ASCII characters, the code page 437 letters Spanish needs, the
// line-drawing characters, the blocks and the shades. Letters are 7 pixels wide with a free eighth column between
// characters; capitals stand on rows 0-6 and lower case on rows 2-6, with descenders on row 7. Accented capitals are
// shortened to rows 2-6 to leave room for their accent.
//
// Each glyph is drawn below as eight rows of eight pixels, 'X' lit and '.'
// dark, the top row first; the table the screen reads (bit 7 the leftmost
// pixel) is built from these drawings by the compiler. Codes not drawn here
// show as blanks.
#include <cstdint>

#include "maquina.h"

namespace pc::interno {

namespace {

// Builds an 8 x 8 bitmap font at compile time and leaves it as a plain 256 by 8 byte array. The
// drawings in DIBUJOS go through construye_tabla, which checks each one and packs its 64
// characters into eight bytes held in the constant TABLA. The macros then copy that constant byte
// by byte into FUENTE8X8, the array meant for readers. The drawings are thus the one place where a
// glyph is edited, and a mistake that the checks catch shows up as a build error rather than as a
// wrong picture. Nothing here changes while the program runs.
struct DIBUJO {
  // Index of the glyph in the finished table, so it must lie in 0 to 255 and appear once in
  // DIBUJOS. It is wider than a byte on purpose of the check in construye_tabla: a value such as
  // 256 arrives there unchanged and is refused, where an eight-bit field could not hold it.
  // Entries need not be consecutive: 0x82 is followed by 0x84, and 0x83 simply keeps its zero
  // rows. The character written in the comment beside an entry has no effect; only this number
  // decides where the glyph goes.
  int codigo;
  // The eight quoted rows of an entry have no commas between them, so the compiler joins them into
  // one string of 64 characters and a closing zero. The pixel at row r and column c is therefore
  // at 8 * r + c: the bottom left one is at 56. Keep each row exactly eight wide, because the rows
  // have no separators once joined and a missing character would move every later pixel one place
  // back. The pointer refers to a string literal, which lasts for the whole program and is not to
  // be freed.
  const char* pixeles;  // 8 rows of 8, '.' or 'X'
};

// clang-format off
constexpr DIBUJO DIBUJOS[] = {
    {0x20, "........"  // space
           "........"
           "........"
           "........"
           "........"
           "........"
           "........"
           "........"},
    {0x21, "..XX...."  // '!'
           "..XX...."
           "..XX...."
           "..XX...."
           "..XX...."
           "........"
           "..XX...."
           "........"},
    {0x22, ".XX.XX.."  // '"'
           ".XX.XX.."
           ".X..X..."
           "........"
           "........"
           "........"
           "........"
           "........"},
    {0x23, ".XX.XX.."  // '#'
           ".XX.XX.."
           "XXXXXXX."
           ".XX.XX.."
           "XXXXXXX."
           ".XX.XX.."
           ".XX.XX.."
           "........"},
    {0x24, "...X...."  // '$'
           ".XXXXXX."
           "XX.X...."
           ".XXXXX.."
           "...X.XX."
           "XXXXXX.."
           "...X...."
           "........"},
    {0x25, ".X....X."  // '%'
           "X.X..XX."
           ".X..XX.."
           "...XX..."
           "..XX..X."
           ".XX.X.X."
           "XX...X.."
           "........"},
    {0x26, "..XXX..."  // '&'
           ".XX.XX.."
           "..XXX..."
           ".XXX.XX."
           "XX.XXX.."
           "XX..XX.."
           ".XXX.XX."
           "........"},
    {0x27, "..XX...."  // '''
           "..XX...."
           ".XX....."
           "........"
           "........"
           "........"
           "........"
           "........"},
    {0x28, "....XX.."  // '('
           "...XX..."
           "..XX...."
           "..XX...."
           "..XX...."
           "...XX..."
           "....XX.."
           "........"},
    {0x29, ".XX....."  // ')'
           "..XX...."
           "...XX..."
           "...XX..."
           "...XX..."
           "..XX...."
           ".XX....."
           "........"},
    {0x2A, "........"  // '*'
           ".X.X.X.."
           "..XXX..."
           "XXXXXXX."
           "..XXX..."
           ".X.X.X.."
           "........"
           "........"},
    {0x2B, "........"  // '+'
           "..XX...."
           "..XX...."
           "XXXXXX.."
           "..XX...."
           "..XX...."
           "........"
           "........"},
    {0x2C, "........"  // ','
           "........"
           "........"
           "........"
           "........"
           "..XX...."
           "..XX...."
           ".XX....."},
    {0x2D, "........"  // '-'
           "........"
           "........"
           "XXXXXX.."
           "........"
           "........"
           "........"
           "........"},
    {0x2E, "........"  // '.'
           "........"
           "........"
           "........"
           "........"
           "..XX...."
           "..XX...."
           "........"},
    {0x2F, ".....XX."  // '/'
           "....XX.."
           "...XX..."
           "..XX...."
           ".XX....."
           "XX......"
           "X......."
           "........"},
    {0x30, ".XXXXX.."  // '0'
           "XX...XX."
           "XX..XXX."
           "XX.X.XX."
           "XXX..XX."
           "XX...XX."
           ".XXXXX.."
           "........"},
    {0x31, "..XX...."  // '1'
           ".XXX...."
           "XXXX...."
           "..XX...."
           "..XX...."
           "..XX...."
           "XXXXXX.."
           "........"},
    {0x32, ".XXXXX.."  // '2'
           "XX...XX."
           ".....XX."
           "...XXX.."
           ".XXX...."
           "XX......"
           "XXXXXXX."
           "........"},
    {0x33, ".XXXXX.."  // '3'
           "XX...XX."
           ".....XX."
           "..XXXX.."
           ".....XX."
           "XX...XX."
           ".XXXXX.."
           "........"},
    {0x34, "....XX.."  // '4'
           "...XXX.."
           "..X.XX.."
           ".X..XX.."
           "XXXXXXX."
           "....XX.."
           "....XX.."
           "........"},
    {0x35, "XXXXXXX."  // '5'
           "XX......"
           "XXXXXX.."
           ".....XX."
           ".....XX."
           "XX...XX."
           ".XXXXX.."
           "........"},
    {0x36, "..XXXX.."  // '6'
           ".XX....."
           "XX......"
           "XXXXXX.."
           "XX...XX."
           "XX...XX."
           ".XXXXX.."
           "........"},
    {0x37, "XXXXXXX."  // '7'
           ".....XX."
           "....XX.."
           "...XX..."
           "..XX...."
           "..XX...."
           "..XX...."
           "........"},
    {0x38, ".XXXXX.."  // '8'
           "XX...XX."
           "XX...XX."
           ".XXXXX.."
           "XX...XX."
           "XX...XX."
           ".XXXXX.."
           "........"},
    {0x39, ".XXXXX.."  // '9'
           "XX...XX."
           "XX...XX."
           ".XXXXXX."
           ".....XX."
           "....XX.."
           ".XXXX..."
           "........"},
    {0x3A, "........"  // ':'
           "..XX...."
           "..XX...."
           "........"
           "..XX...."
           "..XX...."
           "........"
           "........"},
    {0x3B, "........"  // ';'
           "..XX...."
           "..XX...."
           "........"
           "..XX...."
           "..XX...."
           ".XX....."
           "........"},
    {0x3C, "....XX.."  // '<'
           "...XX..."
           "..XX...."
           ".XX....."
           "..XX...."
           "...XX..."
           "....XX.."
           "........"},
    {0x3D, "........"  // '='
           "........"
           "XXXXXX.."
           "........"
           "XXXXXX.."
           "........"
           "........"
           "........"},
    {0x3E, ".XX....."  // '>'
           "..XX...."
           "...XX..."
           "....XX.."
           "...XX..."
           "..XX...."
           ".XX....."
           "........"},
    {0x3F, ".XXXXX.."  // '?'
           "XX...XX."
           "....XX.."
           "...XX..."
           "...XX..."
           "........"
           "...XX..."
           "........"},
    {0x40, ".XXXXX.."  // '@'
           "XX...XX."
           "XX.XXXX."
           "XX.X.XX."
           "XX.XXX.."
           "XX......"
           ".XXXXX.."
           "........"},
    {0x41, "..XXX..."  // 'A'
           ".XX.XX.."
           "XX...XX."
           "XX...XX."
           "XXXXXXX."
           "XX...XX."
           "XX...XX."
           "........"},
    {0x42, "XXXXXX.."  // 'B'
           "XX...XX."
           "XX...XX."
           "XXXXXX.."
           "XX...XX."
           "XX...XX."
           "XXXXXX.."
           "........"},
    {0x43, ".XXXXX.."  // 'C'
           "XX...XX."
           "XX......"
           "XX......"
           "XX......"
           "XX...XX."
           ".XXXXX.."
           "........"},
    {0x44, "XXXXX..."  // 'D'
           "XX..XX.."
           "XX...XX."
           "XX...XX."
           "XX...XX."
           "XX..XX.."
           "XXXXX..."
           "........"},
    {0x45, "XXXXXXX."  // 'E'
           "XX......"
           "XX......"
           "XXXXXX.."
           "XX......"
           "XX......"
           "XXXXXXX."
           "........"},
    {0x46, "XXXXXXX."  // 'F'
           "XX......"
           "XX......"
           "XXXXXX.."
           "XX......"
           "XX......"
           "XX......"
           "........"},
    {0x47, ".XXXXX.."  // 'G'
           "XX...XX."
           "XX......"
           "XX.XXXX."
           "XX...XX."
           "XX...XX."
           ".XXXXXX."
           "........"},
    {0x48, "XX...XX."  // 'H'
           "XX...XX."
           "XX...XX."
           "XXXXXXX."
           "XX...XX."
           "XX...XX."
           "XX...XX."
           "........"},
    {0x49, ".XXXX..."  // 'I'
           "..XX...."
           "..XX...."
           "..XX...."
           "..XX...."
           "..XX...."
           ".XXXX..."
           "........"},
    {0x4A, "...XXXX."  // 'J'
           "....XX.."
           "....XX.."
           "....XX.."
           "XX..XX.."
           "XX..XX.."
           ".XXXX..."
           "........"},
    {0x4B, "XX...XX."  // 'K'
           "XX..XX.."
           "XX.XX..."
           "XXXX...."
           "XX.XX..."
           "XX..XX.."
           "XX...XX."
           "........"},
    {0x4C, "XX......"  // 'L'
           "XX......"
           "XX......"
           "XX......"
           "XX......"
           "XX......"
           "XXXXXXX."
           "........"},
    {0x4D, "XX...XX."  // 'M'
           "XXX.XXX."
           "XXXXXXX."
           "XX.X.XX."
           "XX...XX."
           "XX...XX."
           "XX...XX."
           "........"},
    {0x4E, "XX...XX."  // 'N'
           "XXX..XX."
           "XXXX.XX."
           "XX.XXXX."
           "XX..XXX."
           "XX...XX."
           "XX...XX."
           "........"},
    {0x4F, ".XXXXX.."  // 'O'
           "XX...XX."
           "XX...XX."
           "XX...XX."
           "XX...XX."
           "XX...XX."
           ".XXXXX.."
           "........"},
    {0x50, "XXXXXX.."  // 'P'
           "XX...XX."
           "XX...XX."
           "XXXXXX.."
           "XX......"
           "XX......"
           "XX......"
           "........"},
    {0x51, ".XXXXX.."  // 'Q'
           "XX...XX."
           "XX...XX."
           "XX...XX."
           "XX.X.XX."
           "XX..XX.."
           ".XXX.XX."
           "........"},
    {0x52, "XXXXXX.."  // 'R'
           "XX...XX."
           "XX...XX."
           "XXXXXX.."
           "XX.XX..."
           "XX..XX.."
           "XX...XX."
           "........"},
    {0x53, ".XXXXX.."  // 'S'
           "XX...XX."
           "XX......"
           ".XXXXX.."
           ".....XX."
           "XX...XX."
           ".XXXXX.."
           "........"},
    {0x54, "XXXXXX.."  // 'T'
           "..XX...."
           "..XX...."
           "..XX...."
           "..XX...."
           "..XX...."
           "..XX...."
           "........"},
    {0x55, "XX...XX."  // 'U'
           "XX...XX."
           "XX...XX."
           "XX...XX."
           "XX...XX."
           "XX...XX."
           ".XXXXX.."
           "........"},
    {0x56, "XX...XX."  // 'V'
           "XX...XX."
           "XX...XX."
           "XX...XX."
           ".XX.XX.."
           "..XXX..."
           "...X...."
           "........"},
    {0x57, "XX...XX."  // 'W'
           "XX...XX."
           "XX...XX."
           "XX.X.XX."
           "XXXXXXX."
           "XXX.XXX."
           "XX...XX."
           "........"},
    {0x58, "XX...XX."  // 'X'
           "XX...XX."
           ".XX.XX.."
           "..XXX..."
           ".XX.XX.."
           "XX...XX."
           "XX...XX."
           "........"},
    {0x59, "XX..XX.."  // 'Y'
           "XX..XX.."
           "XX..XX.."
           ".XXXX..."
           "..XX...."
           "..XX...."
           ".XXXX..."
           "........"},
    {0x5A, "XXXXXXX."  // 'Z'
           ".....XX."
           "....XX.."
           "...XX..."
           "..XX...."
           ".XX....."
           "XXXXXXX."
           "........"},
    {0x5B, ".XXXX..."  // '['
           ".XX....."
           ".XX....."
           ".XX....."
           ".XX....."
           ".XX....."
           ".XXXX..."
           "........"},
    {0x5C, "XX......"  // '\'
           ".XX....."
           "..XX...."
           "...XX..."
           "....XX.."
           ".....XX."
           "......X."
           "........"},
    {0x5D, ".XXXX..."  // ']'
           "...XX..."
           "...XX..."
           "...XX..."
           "...XX..."
           "...XX..."
           ".XXXX..."
           "........"},
    {0x5E, "...X...."  // '^'
           "..XXX..."
           ".XX.XX.."
           "XX...XX."
           "........"
           "........"
           "........"
           "........"},
    {0x5F, "........"  // '_'
           "........"
           "........"
           "........"
           "........"
           "........"
           "........"
           "XXXXXXX."},
    {0x60, ".XX....."  // '`'
           "..XX...."
           "...X...."
           "........"
           "........"
           "........"
           "........"
           "........"},
    {0x61, "........"  // 'a'
           "........"
           ".XXXX..."
           "....XX.."
           ".XXXXX.."
           "XX..XX.."
           ".XXX.XX."
           "........"},
    {0x62, "XX......"  // 'b'
           "XX......"
           "XXXXXX.."
           "XX...XX."
           "XX...XX."
           "XX...XX."
           "XXXXXX.."
           "........"},
    {0x63, "........"  // 'c'
           "........"
           ".XXXXX.."
           "XX......"
           "XX......"
           "XX......"
           ".XXXXX.."
           "........"},
    {0x64, ".....XX."  // 'd'
           ".....XX."
           ".XXXXXX."
           "XX...XX."
           "XX...XX."
           "XX...XX."
           ".XXXXXX."
           "........"},
    {0x65, "........"  // 'e'
           "........"
           ".XXXXX.."
           "XX...XX."
           "XXXXXXX."
           "XX......"
           ".XXXXX.."
           "........"},
    {0x66, "..XXXX.."  // 'f'
           ".XX....."
           "XXXXX..."
           ".XX....."
           ".XX....."
           ".XX....."
           ".XX....."
           "........"},
    {0x67, "........"  // 'g'
           "........"
           ".XXXXXX."
           "XX...XX."
           "XX...XX."
           ".XXXXXX."
           ".....XX."
           ".XXXXX.."},
    {0x68, "XX......"  // 'h'
           "XX......"
           "XXXXXX.."
           "XX...XX."
           "XX...XX."
           "XX...XX."
           "XX...XX."
           "........"},
    {0x69, "..XX...."  // 'i'
           "........"
           ".XXX...."
           "..XX...."
           "..XX...."
           "..XX...."
           ".XXXX..."
           "........"},
    {0x6A, "....XX.."  // 'j'
           "........"
           "...XXX.."
           "....XX.."
           "....XX.."
           "....XX.."
           "XX..XX.."
           ".XXXX..."},
    {0x6B, "XX......"  // 'k'
           "XX......"
           "XX..XX.."
           "XX.XX..."
           "XXXX...."
           "XX.XX..."
           "XX..XX.."
           "........"},
    {0x6C, ".XXX...."  // 'l'
           "..XX...."
           "..XX...."
           "..XX...."
           "..XX...."
           "..XX...."
           ".XXXX..."
           "........"},
    {0x6D, "........"  // 'm'
           "........"
           "XXX.XX.."
           "XX.X.XX."
           "XX.X.XX."
           "XX.X.XX."
           "XX...XX."
           "........"},
    {0x6E, "........"  // 'n'
           "........"
           "XXXXXX.."
           "XX...XX."
           "XX...XX."
           "XX...XX."
           "XX...XX."
           "........"},
    {0x6F, "........"  // 'o'
           "........"
           ".XXXXX.."
           "XX...XX."
           "XX...XX."
           "XX...XX."
           ".XXXXX.."
           "........"},
    {0x70, "........"  // 'p'
           "........"
           "XXXXXX.."
           "XX...XX."
           "XX...XX."
           "XXXXXX.."
           "XX......"
           "XX......"},
    {0x71, "........"  // 'q'
           "........"
           ".XXXXXX."
           "XX...XX."
           "XX...XX."
           ".XXXXXX."
           ".....XX."
           ".....XX."},
    {0x72, "........"  // 'r'
           "........"
           "XX.XXX.."
           "XXX..XX."
           "XX......"
           "XX......"
           "XX......"
           "........"},
    {0x73, "........"  // 's'
           "........"
           ".XXXXX.."
           "XX......"
           ".XXXXX.."
           ".....XX."
           "XXXXXX.."
           "........"},
    {0x74, ".XX....."  // 't'
           ".XX....."
           "XXXXX..."
           ".XX....."
           ".XX....."
           ".XX..XX."
           "..XXXX.."
           "........"},
    {0x75, "........"  // 'u'
           "........"
           "XX...XX."
           "XX...XX."
           "XX...XX."
           "XX...XX."
           ".XXXXXX."
           "........"},
    {0x76, "........"  // 'v'
           "........"
           "XX...XX."
           "XX...XX."
           "XX...XX."
           ".XX.XX.."
           "..XXX..."
           "........"},
    {0x77, "........"  // 'w'
           "........"
           "XX...XX."
           "XX.X.XX."
           "XX.X.XX."
           "XXXXXXX."
           ".XX.XX.."
           "........"},
    {0x78, "........"  // 'x'
           "........"
           "XX...XX."
           ".XX.XX.."
           "..XXX..."
           ".XX.XX.."
           "XX...XX."
           "........"},
    {0x79, "........"  // 'y'
           "........"
           "XX...XX."
           "XX...XX."
           "XX...XX."
           ".XXXXXX."
           ".....XX."
           ".XXXXX.."},
    {0x7A, "........"  // 'z'
           "........"
           "XXXXXXX."
           "....XX.."
           "..XXX..."
           ".XX....."
           "XXXXXXX."
           "........"},
    {0x7B, "...XXX.."  // '{'
           "..XX...."
           "..XX...."
           "XXX....."
           "..XX...."
           "..XX...."
           "...XXX.."
           "........"},
    {0x7C, "..XX...."  // '|'
           "..XX...."
           "..XX...."
           "..XX...."
           "..XX...."
           "..XX...."
           "..XX...."
           "........"},
    {0x7D, "XXX....."  // '}'
           "..XX...."
           "..XX...."
           "...XXX.."
           "..XX...."
           "..XX...."
           "XXX....."
           "........"},
    {0x7E, ".XXX.XX."  // '~'
           "XX.XXX.."
           "........"
           "........"
           "........"
           "........"
           "........"
           "........"},
    {0x7F, "...X...."  // ⌂
           "..XXX..."
           ".XX.XX.."
           "XX...XX."
           "XX...XX."
           "XX...XX."
           "XXXXXXX."
           "........"},
    {0x80, ".XXXXX.."  // Ç
           "XX...XX."
           "XX......"
           "XX......"
           "XX......"
           "XX...XX."
           ".XXXXX.."
           "..XX...."},
    {0x81, "XX...XX."  // ü
           "........"
           "XX...XX."
           "XX...XX."
           "XX...XX."
           "XX...XX."
           ".XXXXXX."
           "........"},
    {0x82, ".....X.."  // é
           "....X..."
           ".XXXXX.."
           "XX...XX."
           "XXXXXXX."
           "XX......"
           ".XXXXX.."
           "........"},
    {0x84, ".XX.XX.."  // ä
           "........"
           ".XXXX..."
           "....XX.."
           ".XXXXX.."
           "XX..XX.."
           ".XXX.XX."
           "........"},
    {0x87, "........"  // ç
           "........"
           ".XXXXX.."
           "XX......"
           "XX......"
           ".XXXXX.."
           "...XX..."
           "..XX...."},
    {0x90, "....XX.."  // É
           "........"
           "XXXXXXX."
           "XX......"
           "XXXXXX.."
           "XX......"
           "XXXXXXX."
           "........"},
    {0x94, "XX...XX."  // ö
           "........"
           ".XXXXX.."
           "XX...XX."
           "XX...XX."
           "XX...XX."
           ".XXXXX.."
           "........"},
    {0x9A, "XX...XX."  // Ü
           "........"
           "XX...XX."
           "XX...XX."
           "XX...XX."
           "XX...XX."
           ".XXXXX.."
           "........"},
    {0xA0, "......X."  // á
           ".....X.."
           ".XXXX..."
           "....XX.."
           ".XXXXX.."
           "XX..XX.."
           ".XXX.XX."
           "........"},
    {0xA1, ".....X.."  // í
           "....X..."
           ".XXX...."
           "..XX...."
           "..XX...."
           "..XX...."
           ".XXXX..."
           "........"},
    {0xA2, ".....X.."  // ó
           "....X..."
           ".XXXXX.."
           "XX...XX."
           "XX...XX."
           "XX...XX."
           ".XXXXX.."
           "........"},
    {0xA3, ".....X.."  // ú
           "....X..."
           "XX...XX."
           "XX...XX."
           "XX...XX."
           "XX...XX."
           ".XXXXXX."
           "........"},
    {0xA4, ".XX..X.."  // ñ
           "X..XX..."
           "........"
           "XXXXXX.."
           "XX...XX."
           "XX...XX."
           "XX...XX."
           "........"},
    {0xA5, ".XX..X.."  // Ñ
           "X..XX..."
           "XX...XX."
           "XXX..XX."
           "XX.X.XX."
           "XX..XXX."
           "XX...XX."
           "........"},
    {0xA6, ".XXXX..."  // ª
           "XX.XX..."
           "XX.XX..."
           ".XX.XX.."
           "........"
           "XXXXXX.."
           "........"
           "........"},
    {0xA7, ".XXXX..."  // º
           "XX..XX.."
           "XX..XX.."
           ".XXXX..."
           "........"
           "XXXXXX.."
           "........"
           "........"},
    {0xA8, "...XX..."  // ¿
           "........"
           "...XX..."
           "..XX...."
           ".XX....."
           "XX...XX."
           ".XXXXX.."
           "........"},
    {0xAD, "..XX...."  // ¡
           "........"
           "..XX...."
           "..XX...."
           "..XX...."
           "..XX...."
           "..XX...."
           "........"},
    {0xAE, "........"  // «
           "..XX.XX."
           ".XX.XX.."
           "XX.XX..."
           ".XX.XX.."
           "..XX.XX."
           "........"
           "........"},
    {0xAF, "........"  // »
           "XX.XX..."
           ".XX.XX.."
           "..XX.XX."
           ".XX.XX.."
           "XX.XX..."
           "........"
           "........"},
    {0xB0, "X...X..."  // ░
           "..X...X."
           "X...X..."
           "..X...X."
           "X...X..."
           "..X...X."
           "X...X..."
           "..X...X."},
    {0xB1, "X.X.X.X."  // ▒
           ".X.X.X.X"
           "X.X.X.X."
           ".X.X.X.X"
           "X.X.X.X."
           ".X.X.X.X"
           "X.X.X.X."
           ".X.X.X.X"},
    {0xB2, ".XXX.XXX"  // ▓
           "XX.XXX.X"
           ".XXX.XXX"
           "XX.XXX.X"
           ".XXX.XXX"
           "XX.XXX.X"
           ".XXX.XXX"
           "XX.XXX.X"},
    {0xB3, "...X...."  // │
           "...X...."
           "...X...."
           "...X...."
           "...X...."
           "...X...."
           "...X...."
           "...X...."},
    {0xB4, "...X...."  // ┤
           "...X...."
           "...X...."
           "XXXX...."
           "...X...."
           "...X...."
           "...X...."
           "...X...."},
    {0xB5, "...X...."  // ╡
           "...X...."
           "XXXX...."
           "...X...."
           "XXXX...."
           "...X...."
           "...X...."
           "...X...."},
    {0xB6, "..X.X..."  // ╢
           "..X.X..."
           "..X.X..."
           "XXX.X..."
           "..X.X..."
           "..X.X..."
           "..X.X..."
           "..X.X..."},
    {0xB7, "........"  // ╖
           "........"
           "........"
           "XXXXX..."
           "..X.X..."
           "..X.X..."
           "..X.X..."
           "..X.X..."},
    {0xB8, "........"  // ╕
           "........"
           "XXXX...."
           "...X...."
           "XXXX...."
           "...X...."
           "...X...."
           "...X...."},
    {0xB9, "..X.X..."  // ╣
           "..X.X..."
           "XXX.X..."
           "....X..."
           "XXX.X..."
           "..X.X..."
           "..X.X..."
           "..X.X..."},
    {0xBA, "..X.X..."  // ║
           "..X.X..."
           "..X.X..."
           "..X.X..."
           "..X.X..."
           "..X.X..."
           "..X.X..."
           "..X.X..."},
    {0xBB, "........"  // ╗
           "........"
           "XXXXX..."
           "....X..."
           "XXX.X..."
           "..X.X..."
           "..X.X..."
           "..X.X..."},
    {0xBC, "..X.X..."  // ╝
           "..X.X..."
           "XXX.X..."
           "....X..."
           "XXXXX..."
           "........"
           "........"
           "........"},
    {0xBD, "..X.X..."  // ╜
           "..X.X..."
           "..X.X..."
           "XXXXX..."
           "........"
           "........"
           "........"
           "........"},
    {0xBE, "...X...."  // ╛
           "...X...."
           "XXXX...."
           "...X...."
           "XXXX...."
           "........"
           "........"
           "........"},
    {0xBF, "........"  // ┐
           "........"
           "........"
           "XXXX...."
           "...X...."
           "...X...."
           "...X...."
           "...X...."},
    {0xC0, "...X...."  // └
           "...X...."
           "...X...."
           "...XXXXX"
           "........"
           "........"
           "........"
           "........"},
    {0xC1, "...X...."  // ┴
           "...X...."
           "...X...."
           "XXXXXXXX"
           "........"
           "........"
           "........"
           "........"},
    {0xC2, "........"  // ┬
           "........"
           "........"
           "XXXXXXXX"
           "...X...."
           "...X...."
           "...X...."
           "...X...."},
    {0xC3, "...X...."  // ├
           "...X...."
           "...X...."
           "...XXXXX"
           "...X...."
           "...X...."
           "...X...."
           "...X...."},
    {0xC4, "........"  // ─
           "........"
           "........"
           "XXXXXXXX"
           "........"
           "........"
           "........"
           "........"},
    {0xC5, "...X...."  // ┼
           "...X...."
           "...X...."
           "XXXXXXXX"
           "...X...."
           "...X...."
           "...X...."
           "...X...."},
    {0xC6, "...X...."  // ╞
           "...X...."
           "...XXXXX"
           "...X...."
           "...XXXXX"
           "...X...."
           "...X...."
           "...X...."},
    {0xC7, "..X.X..."  // ╟
           "..X.X..."
           "..X.X..."
           "..X.XXXX"
           "..X.X..."
           "..X.X..."
           "..X.X..."
           "..X.X..."},
    {0xC8, "..X.X..."  // ╚
           "..X.X..."
           "..X.XXXX"
           "..X....."
           "..XXXXXX"
           "........"
           "........"
           "........"},
    {0xC9, "........"  // ╔
           "........"
           "..XXXXXX"
           "..X....."
           "..X.XXXX"
           "..X.X..."
           "..X.X..."
           "..X.X..."},
    {0xCA, "..X.X..."  // ╩
           "..X.X..."
           "XXX.XXXX"
           "........"
           "XXXXXXXX"
           "........"
           "........"
           "........"},
    {0xCB, "........"  // ╦
           "........"
           "XXXXXXXX"
           "........"
           "XXX.XXXX"
           "..X.X..."
           "..X.X..."
           "..X.X..."},
    {0xCC, "..X.X..."  // ╠
           "..X.X..."
           "..X.XXXX"
           "..X....."
           "..X.XXXX"
           "..X.X..."
           "..X.X..."
           "..X.X..."},
    {0xCD, "........"  // ═
           "........"
           "XXXXXXXX"
           "........"
           "XXXXXXXX"
           "........"
           "........"
           "........"},
    {0xCE, "..X.X..."  // ╬
           "..X.X..."
           "XXX.XXXX"
           "........"
           "XXX.XXXX"
           "..X.X..."
           "..X.X..."
           "..X.X..."},
    {0xCF, "...X...."  // ╧
           "...X...."
           "XXXXXXXX"
           "........"
           "XXXXXXXX"
           "........"
           "........"
           "........"},
    {0xD0, "..X.X..."  // ╨
           "..X.X..."
           "..X.X..."
           "XXXXXXXX"
           "........"
           "........"
           "........"
           "........"},
    {0xD1, "........"  // ╤
           "........"
           "XXXXXXXX"
           "........"
           "XXXXXXXX"
           "...X...."
           "...X...."
           "...X...."},
    {0xD2, "........"  // ╥
           "........"
           "........"
           "XXXXXXXX"
           "..X.X..."
           "..X.X..."
           "..X.X..."
           "..X.X..."},
    {0xD3, "..X.X..."  // ╙
           "..X.X..."
           "..X.X..."
           "..XXXXXX"
           "........"
           "........"
           "........"
           "........"},
    {0xD4, "...X...."  // ╘
           "...X...."
           "...XXXXX"
           "...X...."
           "...XXXXX"
           "........"
           "........"
           "........"},
    {0xD5, "........"  // ╒
           "........"
           "...XXXXX"
           "...X...."
           "...XXXXX"
           "...X...."
           "...X...."
           "...X...."},
    {0xD6, "........"  // ╓
           "........"
           "........"
           "..XXXXXX"
           "..X.X..."
           "..X.X..."
           "..X.X..."
           "..X.X..."},
    {0xD7, "..X.X..."  // ╫
           "..X.X..."
           "..X.X..."
           "XXXXXXXX"
           "..X.X..."
           "..X.X..."
           "..X.X..."
           "..X.X..."},
    {0xD8, "...X...."  // ╪
           "...X...."
           "XXXXXXXX"
           "...X...."
           "XXXXXXXX"
           "...X...."
           "...X...."
           "...X...."},
    {0xD9, "...X...."  // ┘
           "...X...."
           "...X...."
           "XXXX...."
           "........"
           "........"
           "........"
           "........"},
    {0xDA, "........"  // ┌
           "........"
           "........"
           "...XXXXX"
           "...X...."
           "...X...."
           "...X...."
           "...X...."},
    {0xDB, "XXXXXXXX"  // █
           "XXXXXXXX"
           "XXXXXXXX"
           "XXXXXXXX"
           "XXXXXXXX"
           "XXXXXXXX"
           "XXXXXXXX"
           "XXXXXXXX"},
    {0xDC, "........"  // ▄
           "........"
           "........"
           "........"
           "XXXXXXXX"
           "XXXXXXXX"
           "XXXXXXXX"
           "XXXXXXXX"},
    {0xDD, "XXXX...."  // ▌
           "XXXX...."
           "XXXX...."
           "XXXX...."
           "XXXX...."
           "XXXX...."
           "XXXX...."
           "XXXX...."},
    {0xDE, "....XXXX"  // ▐
           "....XXXX"
           "....XXXX"
           "....XXXX"
           "....XXXX"
           "....XXXX"
           "....XXXX"
           "....XXXX"},
    {0xDF, "XXXXXXXX"  // ▀
           "XXXXXXXX"
           "XXXXXXXX"
           "XXXXXXXX"
           "........"
           "........"
           "........"
           "........"},
    {0xF8, ".XXX...."  // °
           "XX.XX..."
           ".XXX...."
           "........"
           "........"
           "........"
           "........"
           "........"},
    {0xFA, "........"  // ·
           "........"
           "........"
           "..XX...."
           "..XX...."
           "........"
           "........"
           "........"},
    {0xFE, "........"  // ■
           "........"
           ".XXXX..."
           ".XXXX..."
           ".XXXX..."
           ".XXXX..."
           "........"
           "........"},
};
// clang-format on

struct TABLA {
  // Indexed by character code, then by row. Each byte is one row: 'A' (0x41) starts with
  // "..XXX...", which is 0x38, then ".XX.XX..", which is 0x6C, and its crossbar "XXXXXXX." is
  // 0xFE. With 256 entries any unsigned byte is a valid first index; a plain char may be negative
  // for the accented letters, so convert it to unsigned first. The array sits inside a struct
  // because a C++ function cannot return a bare array, and construye_tabla has to hand the whole
  // table back.
  std::uint8_t filas[256][8];
};

// Turns the drawings into bit rows; a malformed drawing or a code drawn
// twice stops the compilation.
constexpr TABLA construye_tabla() {
  // The empty braces set all 2048 bytes to zero, and two things depend on that. Codes without a
  // drawing are never written again, so this is what makes them blank; and the loop below only
  // adds bits with OR, so a row must start at zero to end up with just the pixels drawn. Here
  // TABLA still names the struct, since the constant of the same name is declared after this
  // function.
  TABLA t{};
  // Remembers which codes have already had a drawing. The table itself cannot answer that: the
  // space (0x20) is drawn with eight dark rows, so its bytes are the same zeros as those of a code
  // nobody drew, and a second drawing of it would go unnoticed. The braces start every mark at
  // false. This array exists only during the evaluation of the function and is not part of the
  // result.
  bool dibujado[256] = {};
  // Goes through the drawings in the order written, but the order has no effect on the result,
  // because each one writes only to the rows of its own code. DIBUJOS takes its size from its
  // contents and FUENTE8X8 already has a place for all 256 codes, so adding a glyph means adding
  // one entry and changing no count or loop. Sorting the entries by code only helps whoever looks
  // for one.
  for (const DIBUJO& d : DIBUJOS) {
    // This test has to come before the code is used as an index, since dibujado and filas both
    // have exactly 256 places. The throw is never caught and no exception reaches the running
    // program: the function is called to initialise a constexpr constant, and an evaluation that
    // reaches a throw is not a constant expression, so the compiler rejects it. The text is there
    // to be read in the source at the point where the compiler says it stopped. The other throws
    // below work the same way.
    if (d.codigo < 0 || d.codigo > 255) throw "character code out of range";
    // Without this, two drawings under one code would not replace each other but merge, because
    // pixels are added with OR. If '-' and '|' shared a code, row 3 would be 0xFC | 0x30 = 0xFC
    // and rows 0 to 2 and 4 to 6 would be 0x30: a tall cross that neither drawing shows. The
    // likely way to get here is copying an entry to start a new glyph and leaving the old number
    // in it.
    if (dibujado[d.codigo]) throw "character drawn twice";
    // Must stay after the test above: if the mark were set first, every drawing would find its own
    // mark and be taken for a repeat. It can come before the pixels are read, because a drawing
    // that turns out to be malformed ends the whole evaluation, so no mark is ever left standing
    // for a glyph that was only partly built.
    dibujado[d.codigo] = true;
    // One counter covers the whole drawing, since its rows are joined in a single string: i / 8 is
    // the row and i % 8 the column. For i = 19 that is row 2, column 3. The 64 is the 8 x 8 size
    // of the cell, the same eight that appears in the second dimension of filas and in the
    // divisions below, so a font of another height would need all of them changed together.
    for (int i = 0; i < 64; ++i) {
      // In a drawing that is too short, this read meets the closing zero of the string. That is
      // neither 'X' nor '.', so the last branch below stops at once and the loop never goes on to
      // read beyond the string. With a single seven-character row, for example, the joined text
      // has 63 characters, the zero is at index 63, and the error comes on the final turn of the
      // loop, not at the row that is short.
      const char p = d.pixeles[i];
      // Shifting 0x80 right by the column puts column 0 in bit 7 and column 7 in bit 0. The top
      // row of '!', "..XX....", gets 0x20 at i = 2 and 0x10 at i = 3, which makes 0x30; the first
      // two rows of the medium shade (0xB1) come to 0xAA and 0x55. The OR is worked out as an int,
      // hence the cast back to a byte, which loses nothing because no bit above 7 is ever set. A
      // '.' needs no action, as the bit is already zero; a lower-case 'x' or a blank is refused.
      if (p == 'X') t.filas[d.codigo][i / 8] = static_cast<std::uint8_t>(t.filas[d.codigo][i / 8] | (0x80 >> (i % 8)));
      else if (p != '.') throw "a drawing row is short or has a stray character";
    }
    // Reading index 64 is valid here because the loop has just found 64 good characters, so at the
    // least the closing zero follows them. Anything else in that place means extra pixels: a ninth
    // row would put its first '.' or 'X' there, and without this test it would be dropped
    // silently. Together with the loop, which refuses shorter drawings, this makes the accepted
    // length exactly 64.
    if (d.pixeles[64] != 0) throw "a drawing has more than 64 pixels";
  }
  // Reached only when every drawing has passed all the checks, so a table that exists is a
  // complete one. Returning the struct by value carries the array inside it along, and no pointer
  // to the drawings goes with it: the result holds just bytes.
  return t;
}

// It is constexpr that makes the compiler run construye_tabla, and so what turns its throws into
// build errors; with a plain const the compiler could leave a failing call to the program's start.
// It also lets the macros below use the elements as constants. From here on the name TABLA means
// this object and hides the struct, so code placed after this line would have to write "struct
// TABLA" to name the type. The unnamed namespace keeps it private to this source file.
constexpr TABLA TABLA = construye_tabla();

}  // namespace

// clang-format off
#define GLIFO(c) {TABLA.filas[c][0], TABLA.filas[c][1], TABLA.filas[c][2], TABLA.filas[c][3], \
                  TABLA.filas[c][4], TABLA.filas[c][5], TABLA.filas[c][6], TABLA.filas[c][7]}
// Writes the initialisers of eight consecutive codes: OCHO(0x40) gives those of 0x40 to 0x47, '@'
// to 'G'. GLIFO has to name the eight bytes one by one because C++ does not let an array, here a
// row of FUENTE8X8, be initialised from another array. The argument is pasted without parentheses,
// which works for plain numbers, as in filas[0x40 + 1][0]; an expression with an operator that
// binds more loosely than + would be grouped wrongly. The last glyph has no comma after it, so
// whoever uses the macro supplies it.
#define OCHO(c) GLIFO(c), GLIFO(c + 1), GLIFO(c + 2), GLIFO(c + 3), \
                GLIFO(c + 4), GLIFO(c + 5), GLIFO(c + 6), GLIFO(c + 7)

// The place in the list alone decides the code, so the 32 groups must go up in steps of eight with
// none left out. If one were missing, every later glyph would move eight codes down and the last
// eight would be filled with zeros, with no error from the compiler. To test a pixel, AND
// FUENTE8X8[code][row] with 0x80 >> column. All values are constants, so the array is ready before
// any start-up code runs. A const at namespace level stays private to its file unless an extern
// declaration comes before it, so one must be in sight here for other files to use it.
const std::uint8_t FUENTE8X8[256][8] = {
    OCHO(0x00), OCHO(0x08),
    OCHO(0x10), OCHO(0x18),
    OCHO(0x20), OCHO(0x28),
    OCHO(0x30), OCHO(0x38),
    OCHO(0x40), OCHO(0x48),
    OCHO(0x50), OCHO(0x58),
    OCHO(0x60), OCHO(0x68),
    OCHO(0x70), OCHO(0x78),
    OCHO(0x80), OCHO(0x88),
    OCHO(0x90), OCHO(0x98),
    OCHO(0xA0), OCHO(0xA8),
    OCHO(0xB0), OCHO(0xB8),
    OCHO(0xC0), OCHO(0xC8),
    OCHO(0xD0), OCHO(0xD8),
    OCHO(0xE0), OCHO(0xE8),
    OCHO(0xF0), OCHO(0xF8),
};
// clang-format on

#undef OCHO
#undef GLIFO

}  // namespace pc::interno
