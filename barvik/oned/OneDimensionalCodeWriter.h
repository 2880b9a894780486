#pragma once
// Base of the one-dimensional writers: argument checks, the quiet-zone margin and the scaling of
// the module row into a BitMatrix. A symbology only produces its row of modules.

#include "barvik/core/Writer.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Barvik::OneD {

class OneDimensionalCodeWriter : public Writer {
public:
    using Writer::encode;
    /// Checks the contents and size, then renders `encode(contents)` with the MARGIN hint (in
    /// modules, both sides together; DefaultMargin() when absent, a negative value counts as 0).
    Common::BitMatrix encode(std::string_view contents, BarcodeFormat format, int width, int height,
                             const EncodeHints* hints) override;

    /// Quiet zone in modules, both sides together.
    virtual int DefaultMargin() const { return 10; }

    /// The module row of the symbol, true = bar. Throws WriterException for contents the
    /// symbology cannot hold.
    virtual std::vector<bool> encode(std::string_view contents) = 0;

    /// Scales the module row to at least `width` x `height` pixels (at least one row), centred,
    /// with `sidesMargin` modules of quiet zone at scale 1. Requests above BitMatrix::MAX_BITS are
    /// an ArgumentException, raised before anything is allocated.
    static Common::BitMatrix renderResult(const std::vector<bool>& code, int width, int height, int sidesMargin);
    /// Writes the widths of `pattern` from `pos`, the first in `startColor`, alternating; returns
    /// the number of modules written.
    static int appendPattern(std::vector<bool>& target, int pos, std::span<const int> pattern, bool startColor);
    /// `contents` followed by its modulo-10 check digit (weights 3, 1, ... from the right).
    static std::string CalculateChecksumDigitModulo10(std::string_view contents);

    /// The contents as code points; malformed UTF-8 becomes U+FFFD, which no symbology encodes.
    static std::u32string codePoints(std::string_view contents);
    /// A code point as UTF-8, for error messages.
    static std::string toUtf8(char32_t codePoint);
    /// Throws ArgumentException "Can only encode <expected>, but got <format>" unless the formats match.
    static void checkFormat(BarcodeFormat format, BarcodeFormat expected, std::string_view expectedName);
};

} // namespace Barvik::OneD
