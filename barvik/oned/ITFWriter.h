/*
 * Module-level ITF writer: the guards are run widths in narrow modules, and the matrix overload
 * accepts only BarcodeFormat::ITF before handing off to the base writer.
 */
#pragma once
// Interleaved 2 of 5: an even number of digits, at most 80.

#include "barvik/oned/OneDimensionalCodeWriter.h"

#include <array>

namespace Barvik::OneD {

class ITFWriter : public OneDimensionalCodeWriter {
public:
    static constexpr std::array<int, 4> START_PATTERN{1, 1, 1, 1};
    static constexpr std::array<int, 3> END_PATTERN{3, 1, 1};

    using OneDimensionalCodeWriter::encode;
    Common::BitMatrix encode(std::string_view contents, BarcodeFormat format, int width, int height,
                             const EncodeHints* hints) override;
    std::vector<bool> encode(std::string_view contents) override;
};

} // namespace Barvik::OneD
