#pragma once
// The 5-digit EAN/UPC add-on (suggested retail price).

#include "barvik/common/BitArray.h"
#include "barvik/core/Result.h"
#include "barvik/oned/RunWindow.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace Barvik::OneD {

class UPCEANExtension5Support {
public:
    /// Parity pattern of the five digits (bit 4 = first, 1 = G) for check value 0-9.
    static constexpr std::array<int, 10> CHECK_DIGIT_ENCODINGS = {0x18, 0x14, 0x12, 0x11, 0x0C,
                                                                  0x06, 0x03, 0x0A, 0x09, 0x05};

    /// The add-on whose start guard occupies `extensionStartRange`: format UPC_EAN_EXTENSION, its
    /// five digits as text, SUGGESTED_PRICE metadata when the price parses. Nullopt when it does
    /// not decode.
    std::optional<Result> decodeRow(int rowNumber, const Common::BitArray& row, PixelRange extensionStartRange);
    /// Appends the five digits; the pixel position after them, or -1 (wrong count or check).
    int decodeMiddle(const Common::BitArray& row, PixelRange startRange, std::string& resultString);

    /// (3 x (odd positions from the right) + (even positions)) x 3 mod 10; -1 for a non-digit.
    static int extensionChecksum(std::string_view s);
    static bool determineCheckDigit(int lgPatternFound, int& checkDigit);
    /// The price text of a five-digit add-on (currency sign + units + "." + two decimals), or
    /// nullopt for "90000" (no price) and for text that is not five digits.
    static std::optional<std::string> parseExtension5String(std::string_view raw);

private:
    std::array<int, 4> decodeMiddleCounters_{};
    std::string decodeRowStringBuffer_;
};

} // namespace Barvik::OneD
