#pragma once
// MSI: digits between a start and an end guard; no check digit is added.

#include "barvik/oned/OneDimensionalCodeWriter.h"

#include <array>

namespace Barvik::OneD {

class MSIWriter : public OneDimensionalCodeWriter {
public:
    static constexpr std::array<int, 2> startWidths{2, 1};
    static constexpr std::array<int, 3> endWidths{1, 2, 1};
    /// Per digit its four bits, most significant first: a 0 as (1, 2), a 1 as (2, 1).
    static constexpr std::array<std::array<int, 8>, 10> numberWidths = [] {
        std::array<std::array<int, 8>, 10> widths{};
        for (size_t digit = 0; digit < 10; ++digit)
            for (size_t bit = 0; bit < 4; ++bit) {
                const bool one = (digit >> (3 - bit)) & 1;
                widths[digit][2 * bit] = one ? 2 : 1;
                widths[digit][2 * bit + 1] = one ? 1 : 2;
            }
        return widths;
    }();

    using OneDimensionalCodeWriter::encode;
    Common::BitMatrix encode(std::string_view contents, BarcodeFormat format, int width, int height,
                             const EncodeHints* hints) override;
    std::vector<bool> encode(std::string_view contents) override;
};

} // namespace Barvik::OneD
