#pragma once
// A small built-in bitmap font for printable ASCII: human-readable lines under one-dimensional
// symbols and labels on pictures, without depending on a font library or the fonts installed.

#include <array>
#include <cstdint>
#include <string_view>

namespace Barvik::Common::BitmapFont {

/// Every glyph is GLYPH_WIDTH x GLYPH_HEIGHT dots: CAP_HEIGHT rows above the baseline and two
/// rows for descenders. Text advances by ADVANCE dots per character (one blank column between).
inline constexpr int GLYPH_WIDTH = 5;
inline constexpr int GLYPH_HEIGHT = 9;
inline constexpr int CAP_HEIGHT = 7;
inline constexpr int ADVANCE = GLYPH_WIDTH + 1;

/// One glyph, a row per entry from the top; bit GLYPH_WIDTH - 1 is the leftmost dot.
using Glyph = std::array<uint8_t, GLYPH_HEIGHT>;

namespace Detail {

inline constexpr char32_t FIRST = 0x20;
inline constexpr char32_t LAST = 0x7E;
inline constexpr int GLYPHS_PER_BLOCK = 16;

// The glyphs drawn as they look, sixteen characters side by side per block ('#' is ink).
inline constexpr std::array<std::string_view, 6 * GLYPH_HEIGHT> SHEET{
    //       !     "     #     $     %     &     '     (     )     *     +     ,     -     .     /
    "..... ..#.. .#.#. .#.#. ..#.. ##... .##.. ..#.. ...#. .#... ..... ..... ..... ..... ..... .....",
    "..... ..#.. .#.#. .#.#. .#### ##..# #..#. ..#.. ..#.. ..#.. ..#.. ..#.. ..... ..... ..... ....#",
    "..... ..#.. .#.#. ##### #.#.. ...#. #.#.. ..#.. .#... ...#. #.#.# ..#.. ..... ..... ..... ...#.",
    "..... ..#.. ..... .#.#. .###. ..#.. .#... ..... .#... ...#. .###. ##### ..... ##### ..... ..#..",
    "..... ..#.. ..... ##### ..#.# .#... #.#.# ..... .#... ...#. #.#.# ..#.. ..... ..... ..... .#...",
    "..... ..... ..... .#.#. ####. #..## #..#. ..... ..#.. ..#.. ..#.. ..#.. .##.. ..... .##.. #....",
    "..... ..#.. ..... .#.#. ..#.. ...## .##.# ..... ...#. .#... ..... ..... .##.. ..... .##.. .....",
    "..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..#.. ..... ..... .....",
    "..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .#... ..... ..... .....",
    // 0     1     2     3     4     5     6     7     8     9     :     ;     <     =     >     ?
    ".###. ..#.. .###. ##### ...#. ##### ..##. ##### .###. .###. ..... ..... ...#. ..... .#... .###.",
    "#...# .##.. #...# ...#. ..##. #.... .#... ....# #...# #...# .##.. .##.. ..#.. ..... ..#.. #...#",
    "#..## ..#.. ....# ..#.. .#.#. ####. #.... ...#. #...# #...# .##.. .##.. .#... ##### ...#. ....#",
    "#.#.# ..#.. ...#. ...#. #..#. ....# ####. ..#.. .###. .#### ..... ..... #.... ..... ....# ...#.",
    "##..# ..#.. ..#.. ....# ##### ....# #...# .#... #...# ....# .##.. .##.. .#... ##### ...#. ..#..",
    "#...# ..#.. .#... #...# ...#. #...# #...# .#... #...# ...#. .##.. .##.. ..#.. ..... ..#.. .....",
    ".###. .###. ##### .###. ...#. .###. .###. .#... .###. .##.. ..... ..#.. ...#. ..... .#... ..#..",
    "..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .#... ..... ..... ..... .....",
    "..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....",
    // @     A     B     C     D     E     F     G     H     I     J     K     L     M     N     O
    ".###. .###. ####. .###. ###.. ##### ##### .###. #...# .###. ..### #...# #.... #...# #...# .###.",
    "#...# #...# #...# #...# #..#. #.... #.... #...# #...# ..#.. ...#. #..#. #.... ##.## #...# #...#",
    "....# #...# #...# #.... #...# #.... #.... #.... #...# ..#.. ...#. #.#.. #.... #.#.# ##..# #...#",
    ".##.# ##### ####. #.... #...# ####. ####. #.### ##### ..#.. ...#. ##... #.... #.#.# #.#.# #...#",
    "#.#.# #...# #...# #.... #...# #.... #.... #...# #...# ..#.. ...#. #.#.. #.... #...# #..## #...#",
    "#.#.# #...# #...# #...# #..#. #.... #.... #...# #...# ..#.. #..#. #..#. #.... #...# #...# #...#",
    ".###. #...# ####. .###. ###.. ##### #.... .#### #...# .###. .##.. #...# ##### #...# #...# .###.",
    "..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....",
    "..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....",
    // P     Q     R     S     T     U     V     W     X     Y     Z     [     \     ]     ^     _
    "####. .###. ####. .#### ##### #...# #...# #...# #...# #...# ##### .###. ..... .###. ..#.. .....",
    "#...# #...# #...# #.... ..#.. #...# #...# #...# #...# #...# ....# .#... #.... ...#. .#.#. .....",
    "#...# #...# #...# #.... ..#.. #...# #...# #...# .#.#. .#.#. ...#. .#... .#... ...#. #...# .....",
    "####. #...# ####. .###. ..#.. #...# #...# #.#.# ..#.. ..#.. ..#.. .#... ..#.. ...#. ..... .....",
    "#.... #.#.# #.#.. ....# ..#.. #...# #...# #.#.# .#.#. ..#.. .#... .#... ...#. ...#. ..... .....",
    "#.... #..#. #..#. ....# ..#.. #...# .#.#. #.#.# #...# ..#.. #.... .#... ....# ...#. ..... .....",
    "#.... .##.# #...# ####. ..#.. .###. ..#.. .#.#. #...# ..#.. ##### .###. ..... .###. ..... #####",
    "..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....",
    "..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... ..... .....",
    // `     a     b     c     d     e     f     g     h     i     j     k     l     m     n     o
    ".#... ..... #.... ..... ....# ..... ..##. ..... #.... ..#.. ...#. #.... .##.. ..... ..... .....",
    "..#.. ..... #.... ..... ....# ..... .#..# ..... #.... ..... ..... #.... ..#.. ..... ..... .....",
    "...#. .###. #.##. .###. .##.# .###. .#... .#### #.##. .##.. ..##. #..#. ..#.. ##.#. #.##. .###.",
    "..... ....# ##..# #.... #..## #...# ###.. #...# ##..# ..#.. ...#. #.#.. ..#.. #.#.# ##..# #...#",
    "..... .#### #...# #.... #...# ##### .#... #...# #...# ..#.. ...#. ##... ..#.. #.#.# #...# #...#",
    "..... #...# #...# #...# #...# #.... .#... .#### #...# ..#.. ...#. #.#.. ..#.. #...# #...# #...#",
    "..... .#### ####. .###. .#### .###. .#... ....# #...# .###. ...#. #..#. .###. #...# #...# .###.",
    "..... ..... ..... ..... ..... ..... ..... #...# ..... ..... #..#. ..... ..... ..... ..... .....",
    "..... ..... ..... ..... ..... ..... ..... .###. ..... ..... .##.. ..... ..... ..... ..... .....",
    // p     q     r     s     t     u     v     w     x     y     z     {     |     }     ~
    "..... ..... ..... ..... .#... ..... ..... ..... ..... ..... ..... ...#. ..#.. .#... .....",
    "..... ..... ..... ..... .#... ..... ..... ..... ..... ..... ..... ..#.. ..#.. ..#.. .....",
    "####. .#### #.##. .###. ###.. #...# #...# #...# #...# #...# ##### ..#.. ..#.. ..#.. .#...",
    "#...# #...# ##..# #.... .#... #...# #...# #...# .#.#. #...# ...#. .#... ..#.. ...#. #.#.#",
    "#...# #...# #.... .###. .#... #...# #...# #.#.# ..#.. #...# ..#.. ..#.. ..#.. ..#.. ...#.",
    "####. .#### #.... ....# .#..# #..## .#.#. #.#.# .#.#. .#### .#... ..#.. ..#.. ..#.. .....",
    "#.... ....# #.... ####. ..##. .##.# ..#.. .#.#. #...# ....# ##### ...#. ..#.. .#... .....",
    "#.... ....# ..... ..... ..... ..... ..... ..... ..... #...# ..... ..... ..... ..... .....",
    "#.... ....# ..... ..... ..... ..... ..... ..... ..... .###. ..... ..... ..... ..... .....",
};

consteval std::array<Glyph, LAST - FIRST + 1> parseSheet()
{
    std::array<Glyph, LAST - FIRST + 1> glyphs{};
    for (size_t index = 0; index < glyphs.size(); ++index) {
        const size_t block = index / GLYPHS_PER_BLOCK;
        const size_t column = (index % GLYPHS_PER_BLOCK) * ADVANCE;
        for (size_t row = 0; row < GLYPH_HEIGHT; ++row) {
            const std::string_view line = SHEET[block * GLYPH_HEIGHT + row];
            uint8_t bits = 0;
            for (size_t dot = 0; dot < GLYPH_WIDTH; ++dot) {
                const char c = line.at(column + dot); // a malformed sheet fails to compile
                if (c != '#' && c != '.')
                    throw "the font sheet holds only '#' and '.'";
                bits = static_cast<uint8_t>(bits << 1 | (c == '#' ? 1 : 0));
            }
            glyphs[index][row] = bits;
        }
    }
    return glyphs;
}

inline constexpr std::array<Glyph, LAST - FIRST + 1> GLYPHS = parseSheet();

// A hollow box stands for every character the font has no glyph for.
inline constexpr Glyph MISSING{0x1F, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1F, 0, 0};

} // namespace Detail

/// The glyph of `c`; a hollow box for characters outside printable ASCII.
constexpr const Glyph& glyph(char32_t c)
{
    return c >= Detail::FIRST && c <= Detail::LAST ? Detail::GLYPHS[c - Detail::FIRST] : Detail::MISSING;
}

/// Width in pixels of `count` characters drawn at `scale` pixels per dot (no trailing gap).
constexpr int textWidth(int count, int scale)
{
    return count > 0 ? (count * ADVANCE - 1) * scale : 0;
}

/// Draws `text` with its top-left corner at (x, y), each dot a `scale` x `scale` square, by
/// calling `fill(x, y, width, height)` for every run of ink; clipping is the caller's.
template <typename Fill>
void drawText(std::u32string_view text, int x, int y, int scale, Fill&& fill)
{
    for (const char32_t c : text) {
        const Glyph& rows = glyph(c);
        for (int row = 0; row < GLYPH_HEIGHT; ++row) {
            for (int dot = 0; dot < GLYPH_WIDTH;) {
                if (!(rows[static_cast<size_t>(row)] >> (GLYPH_WIDTH - 1 - dot) & 1)) {
                    ++dot;
                    continue;
                }
                const int start = dot;
                while (dot < GLYPH_WIDTH && (rows[static_cast<size_t>(row)] >> (GLYPH_WIDTH - 1 - dot) & 1))
                    ++dot;
                fill(x + start * scale, y + row * scale, (dot - start) * scale, scale);
            }
        }
        x += ADVANCE * scale;
    }
}

} // namespace Barvik::Common::BitmapFont
