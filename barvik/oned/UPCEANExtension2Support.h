#pragma once
// The 2-digit EAN/UPC add-on (periodical issue number).

#include "barvik/common/BitArray.h"
#include "barvik/core/Result.h"
#include "barvik/oned/RunWindow.h"

#include <array>
#include <optional>
#include <string>

namespace Barvik::OneD {

class UPCEANExtension2Support {
public:
    /// The add-on whose start guard occupies `extensionStartRange`: format UPC_EAN_EXTENSION, its
    /// two digits as text, ISSUE_NUMBER metadata. Nullopt when it does not decode.
    std::optional<Result> decodeRow(int rowNumber, const Common::BitArray& row, PixelRange extensionStartRange);
    /// Appends the two digits; the pixel position after them, or -1 (wrong count or parity).
    int decodeMiddle(const Common::BitArray& row, PixelRange startRange, std::string& resultString);

    /// Whether the 2-digit add-on whose start guard is the first one at or after `rowOffset` fits
    /// its patterns closely: each digit's widths near one pattern and no other, and as wide as the
    /// guard's module size says. The parity check lets one misread in four through; rows cut at
    /// the grey edges of a blurred add-on misread its narrow bars the same way on every row, with
    /// widths halfway between two patterns.
    static bool fitsClosely(const Common::BitArray& row, int rowOffset);

private:
    std::array<int, 4> decodeMiddleCounters_{};
    std::string decodeRowStringBuffer_;
};

} // namespace Barvik::OneD
