/*
 * Turns a code page 437 byte into what a terminal can show, either as ASCII with an optional line
 * piece or as UTF-8. Both ways start from Cp437ToUnicode, so they agree on which glyph a byte
 * stands for. The ASCII way then looks the glyph up in a table of look-alikes, and its results are
 * kept for all 256 bytes after the first call. The UTF-8 way encodes the glyph each time it is
 * asked.
 */
#include "ui/cp437.h"

#include <array>
#include <cstddef>

namespace faithedit {
namespace {

struct LookAlike {
  char32_t glyph;
  char ascii;
  LinePiece line = LinePiece::None;
};

// Short names that keep the table's rows readable. Single, double and mixed lines of the same
// shape share one piece.
constexpr LinePiece kUL = LinePiece::UpperLeft, kUR = LinePiece::UpperRight, kLL = LinePiece::LowerLeft,
                    kLR = LinePiece::LowerRight, kH = LinePiece::Horizontal, kV = LinePiece::Vertical,
                    kLT = LinePiece::LeftTee, kRT = LinePiece::RightTee, kTT = LinePiece::TopTee,
                    kBT = LinePiece::BottomTee, kX = LinePiece::Cross;

// Letters lose their accents; a ligature or a sharp s keeps its first letter,
// so that a name still reads and still sorts by its first letter.
constexpr LookAlike kLookAlikes[] = {
    // The console's glyphs for the control codes.
    {U'\u263A', 'o'}, {U'\u263B', 'o'}, {U'\u2665', 'v'}, {U'\u2666', '*'}, {U'\u2663', '*'}, {U'\u2660', '*'},
    {U'\u2022', '*'}, {U'\u25D8', '#'}, {U'\u25CB', 'o'}, {U'\u25D9', '#'}, {U'\u2642', 'o'}, {U'\u2640', '+'},
    {U'\u266A', 'd'}, {U'\u266B', 'd'}, {U'\u263C', '*'}, {U'\u25BA', '>'}, {U'\u25C4', '<'}, {U'\u2195', '|'},
    {U'\u203C', '!'}, {U'\u00B6', 'P'}, {U'\u00A7', 'S'}, {U'\u25AC', '-'}, {U'\u21A8', '|'}, {U'\u2191', '^'},
    {U'\u2193', 'v'}, {U'\u2192', '>'}, {U'\u2190', '<'}, {U'\u221F', 'L'}, {U'\u2194', '-'}, {U'\u25B2', '^'},
    {U'\u25BC', 'v'}, {U'\u2302', '^'},
    // Letters and signs.
    {U'\u00C7', 'C'}, {U'\u00FC', 'u'}, {U'\u00E9', 'e'}, {U'\u00E2', 'a'}, {U'\u00E4', 'a'}, {U'\u00E0', 'a'},
    {U'\u00E5', 'a'}, {U'\u00E7', 'c'}, {U'\u00EA', 'e'}, {U'\u00EB', 'e'}, {U'\u00E8', 'e'}, {U'\u00EF', 'i'},
    {U'\u00EE', 'i'}, {U'\u00EC', 'i'}, {U'\u00C4', 'A'}, {U'\u00C5', 'A'}, {U'\u00C9', 'E'}, {U'\u00E6', 'a'},
    {U'\u00C6', 'A'}, {U'\u00F4', 'o'}, {U'\u00F6', 'o'}, {U'\u00F2', 'o'}, {U'\u00FB', 'u'}, {U'\u00F9', 'u'},
    {U'\u00FF', 'y'}, {U'\u00D6', 'O'}, {U'\u00DC', 'U'}, {U'\u00A2', 'c'}, {U'\u00A3', 'L'}, {U'\u00A5', 'Y'},
    {U'\u20A7', 'P'}, {U'\u0192', 'f'}, {U'\u00E1', 'a'}, {U'\u00ED', 'i'}, {U'\u00F3', 'o'}, {U'\u00FA', 'u'},
    {U'\u00F1', 'n'}, {U'\u00D1', 'N'}, {U'\u00AA', 'a'}, {U'\u00BA', 'o'}, {U'\u00BF', '?'}, {U'\u2310', '-'},
    {U'\u00AC', '-'}, {U'\u00BD', '%'}, {U'\u00BC', '%'}, {U'\u00A1', '!'}, {U'\u00AB', '<'}, {U'\u00BB', '>'},
    {U'\u03B1', 'a'}, {U'\u00DF', 's'}, {U'\u0393', 'G'}, {U'\u03C0', 'p'}, {U'\u03A3', 'S'}, {U'\u03C3', 's'},
    {U'\u00B5', 'u'}, {U'\u03C4', 't'}, {U'\u03A6', 'F'}, {U'\u0398', 'O'}, {U'\u03A9', 'O'}, {U'\u03B4', 'd'},
    {U'\u221E', '8'}, {U'\u03C6', 'f'}, {U'\u03B5', 'e'}, {U'\u2229', 'n'}, {U'\u2261', '='}, {U'\u00B1', '+'},
    {U'\u2265', '>'}, {U'\u2264', '<'}, {U'\u2320', '|'}, {U'\u2321', '|'}, {U'\u00F7', '/'}, {U'\u2248', '~'},
    {U'\u00B0', 'o'}, {U'\u2219', '.'}, {U'\u00B7', '.'}, {U'\u221A', 'v'}, {U'\u207F', 'n'}, {U'\u00B2', '2'},
    {U'\u00A0', ' '},
    // Shades and blocks.
    {U'\u2591', '#'}, {U'\u2592', '#'}, {U'\u2593', '#'}, {U'\u2588', '#'}, {U'\u2584', '#'}, {U'\u258C', '#'},
    {U'\u2590', '#'}, {U'\u2580', '#'}, {U'\u25A0', '#'},
    // Lines, single and double.
    {U'\u2502', '|', kV}, {U'\u2551', '|', kV}, {U'\u2500', '-', kH}, {U'\u2550', '-', kH},
    {U'\u250C', '+', kUL}, {U'\u2552', '+', kUL}, {U'\u2553', '+', kUL}, {U'\u2554', '+', kUL},
    {U'\u2510', '+', kUR}, {U'\u2555', '+', kUR}, {U'\u2556', '+', kUR}, {U'\u2557', '+', kUR},
    {U'\u2514', '+', kLL}, {U'\u2558', '+', kLL}, {U'\u2559', '+', kLL}, {U'\u255A', '+', kLL},
    {U'\u2518', '+', kLR}, {U'\u255B', '+', kLR}, {U'\u255C', '+', kLR}, {U'\u255D', '+', kLR},
    {U'\u251C', '+', kLT}, {U'\u255E', '+', kLT}, {U'\u255F', '+', kLT}, {U'\u2560', '+', kLT},
    {U'\u2524', '+', kRT}, {U'\u2561', '+', kRT}, {U'\u2562', '+', kRT}, {U'\u2563', '+', kRT},
    {U'\u252C', '+', kTT}, {U'\u2564', '+', kTT}, {U'\u2565', '+', kTT}, {U'\u2566', '+', kTT},
    {U'\u2534', '+', kBT}, {U'\u2567', '+', kBT}, {U'\u2568', '+', kBT}, {U'\u2569', '+', kBT},
    {U'\u253C', '+', kX}, {U'\u256A', '+', kX}, {U'\u256B', '+', kX}, {U'\u256C', '+', kX},
};

// Printable ASCII stands for itself and needs no row in the table. The upper bound leaves out
// 0x7F, which is a control code. A glyph without a row comes out as "?", so a forgotten row shows
// up on the screen as a question mark and the result is still printable.
constexpr AsciiGlyph AsciiOf(char32_t glyph) {
  if (glyph >= U' ' && glyph < 0x7F) return {static_cast<char>(glyph), LinePiece::None};
  for (const LookAlike& l : kLookAlikes)
    if (l.glyph == glyph) return {l.ascii, l.line};
  return {'?', LinePiece::None};
}

}  // namespace

AsciiGlyph Cp437ToAscii(std::uint8_t byte) {
  // Filled once, on the first call, so the search through the table runs 256 times in all and not
  // for each cell painted. Byte 0xC9, for example, is the glyph U+2554 and is kept as '+' with
  // UpperLeft. A byte cannot index past the 256 entries.
  static const std::array<AsciiGlyph, 256> ascii = [] {
    std::array<AsciiGlyph, 256> view{};
    for (std::size_t b = 0; b < view.size(); ++b) view[b] = AsciiOf(Cp437ToUnicode(static_cast<std::uint8_t>(b)));
    return view;
  }();
  return ascii[byte];
}

// Appends to out and leaves what it already holds, so a caller can build a row byte by byte.
void AppendCp437AsUtf8(std::string& out, std::uint8_t byte) {
  const char32_t c = Cp437ToUnicode(byte);
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // Two bytes hold 11 bits, the upper five in the first and the lower six in the second. U+00E9
    // gives 0xC3 0xA9.
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    // Three bytes hold 16 bits, split four, six and six. U+2550, the double horizontal line, gives
    // 0xE2 0x95 0x90. No four-byte form is needed, because the glyphs of this code page all lie
    // below U+10000.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace faithedit
