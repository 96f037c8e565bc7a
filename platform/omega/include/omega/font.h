// Fonts of the OMEGA engine: a picture holding the glyphs plus a glyph layout file (".ofi") that
// says where each Windows-1251 character lies in the picture and how far it moves the pen.
// The layout reader works on bytes in memory (no files, no SDL), so tests and the fuzz target
// feed it directly.
//
// Layout file format, version 1 (plain ASCII text, one statement a line):
//
//   # a comment runs from '#' to the end of the line; blank lines are ignored
//   ofi 1                       first statement: the format name and version (must be 1)
//   height H                    line height in pixels, 1..4096 (required, once)
//   char C X Y W H OX OY ADV    one glyph (zero or more lines, any order):
//       C       the character: a Windows-1251 byte 0..255, decimal (Cyrillic А is 192, я 255)
//       X Y     top left of the glyph's cell in the picture, pixels, 0..65535
//       W H     the cell's size, pixels, 0..4096 (0 draws nothing, as for a space)
//       OX OY   where the cell's top left is drawn, relative to the pen, -4096..4096; the pen
//               starts at the text's X, Y (its top left corner), so OY is from the line's top
//       ADV     how far the pen then moves right, pixels, -4096..4096
//
// Fields are separated by spaces or tabs; lines end with LF or CR LF. A later "char" line for the
// same C replaces the earlier one. Characters without a glyph draw the glyph of '?' (63) when
// there is one, else nothing and do not move the pen. Any other statement, a missing or extra
// field, a number out of range or not a decimal integer makes the whole file invalid (the load
// fails with an error naming the line); so does a cell reaching outside the picture.
//
// The picture (BMP, PNG, GIF, ... anything SDL_image reads): if it has an alpha channel that is
// not opaque everywhere (including a GIF's transparent colour), each pixel's alpha is the glyph's
// coverage and its colour is multiplied by the drawing colour. Otherwise the brightness of each
// pixel (the largest of R, G, B) is the coverage and the glyph is drawn in the drawing colour:
// light glyphs on a black background, as makeFontAtlas (omega/fontgen.h) writes them.
//
// Drawing at scale s: each glyph's cell is drawn at (penX + OX*s, Y + OY*s) with size (W*s, H*s);
// the pen then moves by (ADV + step)*s. A text's width is the sum of those moves.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace omega {

struct Glyph {
  bool present = false;
  int x = 0, y = 0, w = 0, h = 0;  // cell in the picture, pixels
  int ox = 0, oy = 0;              // drawing offset from the pen, pixels
  int advance = 0;                 // pen move, pixels
};

struct FontLayout {
  int height = 0;                    // line height, pixels
  std::array<Glyph, 256> glyphs{};   // by Windows-1251 byte
  // The glyph drawn for byte c: its own, else '?', else null.
  const Glyph* glyphFor(unsigned char c) const;
};

// Parses a layout file. False with *error ("line N: what") when it is not a valid file.
bool parseFontLayout(const uint8_t* data, size_t size, FontLayout& out, std::string* error);

// Checks every glyph's cell against a picture of the given size. False with *error naming the
// first character whose cell reaches outside.
bool checkFontLayout(const FontLayout& layout, int pictureWidth, int pictureHeight,
                     std::string* error);

// Width of a Windows-1251 text at scale and step, as Text_GetWidth measures it.
float textWidth(const FontLayout& layout, const char* text, float scale, float step);

}  // namespace omega
