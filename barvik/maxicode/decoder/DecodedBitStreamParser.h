#pragma once
// Turns the corrected data codewords of a MaxiCode symbol into text: code sets A-E with their
// shifts and latches, numeric shifts, ECI designators and the structured carrier message fields
// (postal code, country, service class) of modes 2 and 3.

#include "barvik/common/DecoderResult.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace Barvik::Maxicode::Internal {

class DecodedBitStreamParser final {
public:
    // Code units of the special codes in the code-set tables.
    static constexpr char16_t SHIFTA = 0xFFF0;
    static constexpr char16_t SHIFTB = 0xFFF1;
    static constexpr char16_t SHIFTC = 0xFFF2;
    static constexpr char16_t SHIFTD = 0xFFF3;
    static constexpr char16_t SHIFTE = 0xFFF4;
    static constexpr char16_t TWOSHIFTA = 0xFFF5;
    static constexpr char16_t THREESHIFTA = 0xFFF6;
    static constexpr char16_t LATCHA = 0xFFF7;
    static constexpr char16_t LATCHB = 0xFFF8;
    static constexpr char16_t LOCK = 0xFFF9;
    static constexpr char16_t ECI = 0xFFFA;
    static constexpr char16_t NS = 0xFFFB;
    static constexpr char16_t PAD = 0xFFFC;
    static constexpr char16_t FS = 28;
    static constexpr char16_t GS = 29;
    static constexpr char16_t RS = 30;

    /// `bytes` are the data codewords (the primary message's ten, then the secondary message's):
    /// 94 for modes 2, 3, 4 and 6, 78 for mode 5. nullopt for a malformed message: a codeword
    /// above 63, a numeric shift or ECI designator running past the end, an unknown ECI, a mode-2
    /// postal-code length above 10, or too few bytes for the mode. The error-correction level is
    /// the mode as decimal text.
    static std::optional<Common::DecoderResult> decode(std::span<const uint8_t> bytes, int mode);

    /// The 1-based bit `bit` of the codeword stream (bit 1 is the top bit of codeword 0).
    static int getBit(int bit, std::span<const uint8_t> bytes);
    /// The bits numbered in `bits`, most significant first, as one number.
    static int getInt(std::span<const uint8_t> bytes, std::span<const int> bits);
    static int getPostCode2(std::span<const uint8_t> bytes);
    static int getPostCode2Length(std::span<const uint8_t> bytes);
    /// Six characters of code set A.
    static std::u16string getPostCode3(std::span<const uint8_t> bytes);
    static int getCountry(std::span<const uint8_t> bytes);
    static int getServiceClass(std::span<const uint8_t> bytes);
};

} // namespace Barvik::Maxicode::Internal
