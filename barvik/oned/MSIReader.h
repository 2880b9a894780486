#pragma once
// MSI (MSI Plessey): digits of four bits each, a bit 0 drawn as narrow bar + wide space and a bit 1
// as wide bar + narrow space, between a start guard (wide bar, narrow space) and an end guard
// (narrow bar, wide space, narrow bar); optionally a modulo-10 (Luhn) check digit.

#include "barvik/oned/MSIBitPairScan.h"
#include "barvik/oned/OneDReader.h"
#include "barvik/oned/RunWindow.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace Barvik::OneD {

class MSIReader : public OneDReader {
public:
    static constexpr std::string_view ALPHABET_STRING = "0123456789";
    /// The element string of each digit: a narrow bar adds 1, a wide bar 11, a narrow space 0 and
    /// a wide space 00.
    static constexpr std::array<int, 10> CHARACTER_ENCODINGS{
        0x924, 0x926, 0x934, 0x936, 0x9A4, 0x9A6, 0x9B4, 0x9B6, 0xD24, 0xD26,
    };
    static constexpr int START_ENCODING = 0x06; // wide bar, narrow space
    static constexpr int END_ENCODING = 0x09;   // narrow bar, wide space, narrow bar
    /// Digit d -> digit sum of 2d.
    static constexpr std::array<int, 10> doubleAndCrossSum{0, 2, 4, 6, 8, 1, 3, 5, 7, 9};

    MSIReader() : MSIReader(false) {}
    explicit MSIReader(bool usingCheckDigit) : usingCheckDigit_(usingCheckDigit) { decodeRowResult_.reserve(20); }

    using OneDReader::decode;
    using OneDReader::decodeRow;
    /// One MSI symbol of at least three digits; with a check digit, the last digit must be the
    /// Luhn digit of the others (and stays in the text); without one, a reading whose last digit is
    /// no Luhn digit needs quiet zones of ten narrow widths. Where the guard-measured threshold reads
    /// nothing, the row is read bit pair by bit pair (MSIBitPairScan), which always asks for the
    /// check digit. Hint: NEED_RESULT_POINT_CALLBACK.
    std::optional<Result> decodeRow(int rowNumber, const Common::BitArray& row, const DecodeSettings& settings) override;

    /// The Luhn check digit (0-9) of a string of digits.
    static int CalculateChecksumLuhn(std::string_view number);

private:
    std::optional<Result> decodeWithGuardThreshold(int rowNumber, const Common::BitArray& row,
                                                   const DecodeSettings& settings);
    Result makeResult(float left, float right, int rowNumber, const DecodeSettings& settings) const;
    std::optional<PixelRange> findStartPattern(const Common::BitArray& row);
    std::optional<PixelRange> findEndPattern(const Common::BitArray& row, int rowOffset);
    /// Element string of the runs, each classified against averageCounterWidth_.
    int toPattern(std::span<const int> counters) const;
    static std::optional<char> patternToChar(int pattern);
    /// Sets averageCounterWidth_ from a (wide, narrow) or (narrow, wide) pair of runs when their
    /// ratio is that of a narrow to a wide element; false otherwise.
    static bool isWideNarrowPair(int wide, int narrow);

    bool usingCheckDigit_;
    std::string decodeRowResult_;
    std::array<int, 8> counters_{};
    int averageCounterWidth_ = 0; // scaled by 256
    int quietZone_ = 0;           // pixels of white needed on either side, measured on the start guard
    int startGuardWidth_ = 0;     // three narrow widths
    MSIBitPairScan bitPairScan_;
};

} // namespace Barvik::OneD
