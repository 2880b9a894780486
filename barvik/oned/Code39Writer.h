#pragma once
// Code 39: up to 80 characters of the Code 39 alphabet between asterisks, no check character.

#include "barvik/oned/OneDimensionalCodeWriter.h"

namespace Barvik::OneD {

class Code39Writer : public OneDimensionalCodeWriter {
public:
    using OneDimensionalCodeWriter::encode;
    Common::BitMatrix encode(std::string_view contents, BarcodeFormat format, int width, int height,
                             const EncodeHints* hints) override;
    std::vector<bool> encode(std::string_view contents) override;
};

} // namespace Barvik::OneD
