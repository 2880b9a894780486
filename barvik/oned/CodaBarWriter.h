#pragma once
// Codabar: the text includes its start and stop characters, A-D or (in either case) T, N, *, E.

#include "barvik/oned/OneDimensionalCodeWriter.h"

#include <array>

namespace Barvik::OneD {

class CodaBarWriter : public OneDimensionalCodeWriter {
public:
    static constexpr std::array<char, 4> START_END_CHARS{'A', 'B', 'C', 'D'};
    static constexpr std::array<char, 4> ALT_START_END_CHARS{'T', 'N', '*', 'E'};
    static constexpr std::array<char, 4> CHARS_WHICH_ARE_TEN_LENGTH_EACH_AFTER_DECODED{'/', ':', '+', '.'};

    using OneDimensionalCodeWriter::encode;
    Common::BitMatrix encode(std::string_view contents, BarcodeFormat format, int width, int height,
                             const EncodeHints* hints) override;
    std::vector<bool> encode(std::string_view contents) override;
};

} // namespace Barvik::OneD
