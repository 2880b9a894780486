#pragma once
// Plessey: hexadecimal digits (upper case) with an 8-bit CRC, quiet zones of 100 modules drawn
// into the row itself.

#include "barvik/oned/OneDimensionalCodeWriter.h"

#include <array>
#include <string_view>

namespace Barvik::OneD {

class PlesseyWriter : public OneDimensionalCodeWriter {
public:
    static constexpr std::string_view ALPHABET_STRING = "0123456789ABCDEF";
    static constexpr std::array<int, 8> startWidths{14, 11, 14, 11, 5, 20, 14, 11};
    static constexpr std::array<int, 1> terminationWidths{25};
    static constexpr std::array<int, 8> endWidths{20, 5, 20, 5, 14, 11, 14, 11};
    /// Per value 0-15 its four bits, least significant first: a 0 as (5, 20), a 1 as (14, 11).
    static constexpr std::array<std::array<int, 8>, 16> numberWidths = [] {
        std::array<std::array<int, 8>, 16> widths{};
        for (size_t value = 0; value < 16; ++value)
            for (size_t bit = 0; bit < 4; ++bit) {
                const bool one = (value >> bit) & 1;
                widths[value][2 * bit] = one ? 14 : 5;
                widths[value][2 * bit + 1] = one ? 11 : 20;
            }
        return widths;
    }();
    static constexpr std::array<uint8_t, 9> crcGrid{1, 1, 1, 1, 0, 1, 0, 0, 1};
    static constexpr std::array<int, 2> crc0Widths{5, 20};
    static constexpr std::array<int, 2> crc1Widths{14, 11};

    using OneDimensionalCodeWriter::encode;
    Common::BitMatrix encode(std::string_view contents, BarcodeFormat format, int width, int height,
                             const EncodeHints* hints) override;
    std::vector<bool> encode(std::string_view contents) override;
};

} // namespace Barvik::OneD
