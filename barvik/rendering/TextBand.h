#pragma once
// The human-readable line under a one-dimensional symbol: which characters it shows and where.
// EAN/UPC digits sit in their conventional groups between the guards when the quiet zones hold
// the outer digits; every other line is centred under the bars.

#include "barvik/common/BitMatrix.h"
#include "barvik/core/BarcodeFormat.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Barvik::Rendering {

/// Rows below the bars kept for the human-readable line, at least (in matrix rows).
inline constexpr int MIN_TEXT_BAND_HEIGHT = 16;

/// The formats that show their contents under the bars.
bool carriesText(BarcodeFormat format);

/// The characters shown under a symbol of `format` written from `content`: EAN/UPC with the
/// check digit the writer appends, Code 128 without its function-code escapes.
std::u32string humanReadableText(BarcodeFormat format, std::string_view content);

struct TextBandPart {
    std::u32string text;
    int left = 0; // first pixel column of the text
};

struct TextBand {
    std::vector<TextBandPart> parts;
    // Pixel columns [first, second) of the bars that reach down into the band: the EAN/UPC guards
    // (and UPC-A's outer digits) when the digits are laid out between them.
    std::vector<std::pair<int, int>> longBars;
    int glyphScale = 0; // pixels per font dot; 0 when there is nothing to show
    int height = 0;     // pixel rows the band needs: the line with a dot of space above and below
};

/// Lays out the line for `matrix` drawn at `scale` pixels per matrix cell, reading the bars from
/// its first row. A font dot is as wide as a module, which gives digits the conventional size
/// (one per seven modules of an EAN half), shrunk until every part fits its place and the band
/// takes at most half of the image height.
TextBand layoutTextBand(const Common::BitMatrix& matrix, int scale, BarcodeFormat format, std::string_view content);

} // namespace Barvik::Rendering
