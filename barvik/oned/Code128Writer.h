#pragma once
// Code 128 in code sets B and C, switching to C for runs of digits; the characters U+00F1-U+00F4
// stand for FNC1-FNC4.

#include "barvik/oned/OneDimensionalCodeWriter.h"

namespace Barvik::OneD {

class Code128Writer : public OneDimensionalCodeWriter {
public:
    static constexpr int CODE_START_B = 104;
    static constexpr int CODE_START_C = 105;
    static constexpr int CODE_CODE_B = 100;
    static constexpr int CODE_CODE_C = 99;
    static constexpr int CODE_STOP = 106;
    static constexpr int CODE_FNC_1 = 102;
    static constexpr int CODE_FNC_2 = 97;
    static constexpr int CODE_FNC_3 = 96;
    static constexpr int CODE_FNC_4_B = 100;
    static constexpr char32_t ESCAPE_FNC_1 = U'\u00F1';
    static constexpr char32_t ESCAPE_FNC_2 = U'\u00F2';
    static constexpr char32_t ESCAPE_FNC_3 = U'\u00F3';
    static constexpr char32_t ESCAPE_FNC_4 = U'\u00F4';

    using OneDimensionalCodeWriter::encode;
    /// Reads CODE128_FORCE_CODESET_B from the hints, then encodes.
    Common::BitMatrix encode(std::string_view contents, BarcodeFormat format, int width, int height,
                             const EncodeHints* hints) override;
    std::vector<bool> encode(std::string_view contents) override;

    /// The symbol values of `contents`, start code to check character (without the stop).
    static std::vector<int> symbolValues(const std::u32string& contents, bool forceCodesetB);

private:
    bool forceCodesetB_ = false;
};

} // namespace Barvik::OneD
