#pragma once
// Code 39, optionally with a modulo-43 check character and full-ASCII ("extended") decoding.

#include "barvik/oned/OneDReader.h"

#include <array>
#include <string>
#include <string_view>

namespace Barvik::OneD {

class Code39Reader : public OneDReader {
public:
    static constexpr std::string_view ALPHABET_STRING = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. *$/+%";

    // Nine elements per character, bar first; bit 8 is the first element, a 1 marks a wide one.
    static constexpr std::array<int, 44> CHARACTER_ENCODINGS{
        0x034, 0x121, 0x061, 0x160, 0x031, 0x130, 0x070, 0x025, 0x124, 0x064, // 0-9
        0x109, 0x049, 0x148, 0x019, 0x118, 0x058, 0x00D, 0x10C, 0x04C, 0x01C, // A-J
        0x103, 0x043, 0x142, 0x013, 0x112, 0x052, 0x007, 0x106, 0x046, 0x016, // K-T
        0x181, 0x0C1, 0x1C0, 0x091, 0x190, 0x0D0, 0x085, 0x184, 0x0C4, 0x094, // U-Z, -, ., space, *
        0x0A8, 0x0A2, 0x08A, 0x02A                                            // $ / + %
    };
    static constexpr int ASTERISK_ENCODING = CHARACTER_ENCODINGS[39];

    Code39Reader() : Code39Reader(false, false) {}
    explicit Code39Reader(bool usingCheckDigit) : Code39Reader(usingCheckDigit, false) {}
    Code39Reader(bool usingCheckDigit, bool extendedMode)
        : usingCheckDigit_(usingCheckDigit), extendedMode_(extendedMode)
    {
        decodeRowResult_.reserve(20);
    }

    using OneDReader::decodeRow;
    std::optional<Result> decodeRow(int rowNumber, const Common::BitArray& row, const DecodeSettings& settings) override;
    std::optional<Result> decodeRow(int rowNumber, const Common::BitArray& row, const RowRuns& runs,
                                    const DecodeSettings& settings) override;

    /// Full-ASCII decoding of shift pairs; nullopt for an invalid pair or a trailing shift character.
    static std::optional<std::string> decodeExtended(std::string_view encoded);

private:
    struct StartRange {
        int begin;
        int end;
    };
    static std::optional<StartRange> findAsteriskPattern(const Common::BitArray& row, const RowRuns& runs,
                                                         std::array<int, 9>& counters);
    static int toNarrowWidePattern(std::span<const int> counters);
    static std::optional<char> patternToChar(int pattern);

    bool usingCheckDigit_;
    bool extendedMode_;
    std::string decodeRowResult_;
    std::array<int, 9> counters_{};
    RowRuns runs_;
};

} // namespace Barvik::OneD
