#pragma once
// Codabar: digits, six punctuation characters and the start/stop characters A-D. Each character
// is four bars and three spaces, narrow or wide, classified against thresholds taken from the
// character itself and then checked against the widths of the whole symbol.

#include "barvik/oned/OneDReader.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace Barvik::OneD {

class CodaBarReader : public OneDReader {
public:
    static constexpr std::string_view ALPHABET_STRING = "0123456789-$:/.+ABCD";
    static constexpr std::string_view ALPHABET = ALPHABET_STRING;
    /// Seven elements per character in ALPHABET_STRING order, bar first; bit 6 is the first
    /// element, a 1 marks a wide one.
    static constexpr std::array<int, 20> CHARACTER_ENCODINGS{
        0x003, 0x006, 0x009, 0x060, 0x012, 0x042, 0x021, 0x024, 0x030, 0x048, // 0-9
        0x00C, 0x018, 0x045, 0x051, 0x054, 0x015, 0x01A, 0x029, 0x00B, 0x00E, // -$:/.+ABCD
    };
    static constexpr std::array<char, 4> STARTEND_ENCODING{'A', 'B', 'C', 'D'};
    static constexpr int MIN_CHARACTER_LENGTH = 3;
    /// Tolerances of the width check, scaled by 256: a wide element may be up to twice the mean
    /// wide width plus 1.5 pixels.
    static constexpr int MAX_ACCEPTABLE = 512;
    static constexpr int PADDING = 384;

    CodaBarReader()
    {
        decodeRowResult_.reserve(20);
        counters_.resize(80);
    }

    using OneDReader::decode;
    using OneDReader::decodeRow;
    /// One Codabar symbol; the start and stop characters are dropped unless the hints hold
    /// RETURN_CODABAR_START_END = true. Hint: NEED_RESULT_POINT_CALLBACK.
    std::optional<Result> decodeRow(int rowNumber, const Common::BitArray& row, const DecodeSettings& settings) override;
    std::optional<Result> decodeRow(int rowNumber, const Common::BitArray& row, const RowRuns& runs,
                                    const DecodeSettings& settings) override;

private:
    /// Fills the run list from the first white pixel; false when the row has none.
    bool setCounters(const RowRuns& runs);
    /// Run index of the first start character with enough white before it, or -1.
    int findStartPattern() const;
    /// Character index of the 7 runs at `position`, or -1.
    int toNarrowWidePattern(int position) const;
    /// Every element of the symbol (indices in decodeRowResult_) lies within the width bands
    /// measured over the whole symbol.
    bool validatePattern(int start) const;
    static bool isStartEnd(int index) { return index >= 16; }

    std::string decodeRowResult_; // character indices while reading, then the text
    std::vector<int> counters_;   // run lengths of the row, white first
    int counterLength_ = 0;
    int runOrigin_ = 0; // pixel where the run list starts
    RowRuns runs_;
};

} // namespace Barvik::OneD
