#pragma once
// Code 128 (ISO/IEC 15417): start code A, B or C, data characters with code-set switches, shifts and
// the four function characters, a modulo-103 check character and the stop character.

#include "barvik/oned/OneDReader.h"

#include <array>
#include <optional>
#include <span>

namespace Barvik::OneD {

/// Element widths of one Code 128 symbol character in modules, bar first. Values 0-105 have six
/// elements (11 modules); the stop character (106) has seven (13 modules). Iterating a pattern
/// yields exactly its elements.
struct Code128Pattern {
    std::array<int, 7> widths;
    int length;

    constexpr const int* begin() const { return widths.data(); }
    constexpr const int* end() const { return widths.data() + length; }
    constexpr int size() const { return length; }
    constexpr int operator[](int i) const { return widths[static_cast<size_t>(i)]; }
    constexpr std::span<const int> span() const { return {widths.data(), static_cast<size_t>(length)}; }

    /// Parses 107 space-separated digit groups into patterns (compile time only).
    template <size_t N>
    static consteval std::array<Code128Pattern, 107> table(const char (&digits)[N])
    {
        std::array<Code128Pattern, 107> patterns{};
        size_t value = 0;
        for (size_t i = 0; i + 1 < N; ++i) {
            if (digits[i] == ' ') {
                ++value;
                continue;
            }
            Code128Pattern& pattern = patterns[value];
            pattern.widths[static_cast<size_t>(pattern.length++)] = digits[i] - '0';
        }
        return patterns;
    }
};

class Code128Reader : public OneDReader {
public:
    static constexpr int MAX_AVG_VARIANCE = 64;         // 0.25 in 8-bit fixed point
    static constexpr int MAX_INDIVIDUAL_VARIANCE = 179; // 0.7 in 8-bit fixed point

    static constexpr int CODE_SHIFT = 98;
    static constexpr int CODE_CODE_C = 99;
    static constexpr int CODE_CODE_B = 100;
    static constexpr int CODE_CODE_A = 101;
    static constexpr int CODE_FNC_1 = 102;
    static constexpr int CODE_FNC_2 = 97;
    static constexpr int CODE_FNC_3 = 96;
    static constexpr int CODE_FNC_4_A = 101;
    static constexpr int CODE_FNC_4_B = 100;
    static constexpr int CODE_START_A = 103;
    static constexpr int CODE_START_B = 104;
    static constexpr int CODE_START_C = 105;
    static constexpr int CODE_STOP = 106;
    /// Modules of every character's six runs (the stop pattern's final bar aside).
    static constexpr int CHARACTER_MODULES = 11;

    /// Symbol character patterns indexed by code value 0-106 (the ISO/IEC 15417 character table).
    static constexpr std::array<Code128Pattern, 107> CODE_PATTERNS = Code128Pattern::table(
        //  0       1       2       3       4       5       6       7       8       9
        "212222 222122 222221 121223 121322 131222 122213 122312 132212 221213 " //   0
        "221312 231212 112232 122132 122231 113222 123122 123221 223211 221132 " //  10
        "221231 213212 223112 312131 311222 321122 321221 312212 322112 322211 " //  20
        "212123 212321 232121 111323 131123 131321 112313 132113 132311 211313 " //  30
        "231113 231311 112133 112331 132131 113123 113321 133121 313121 211331 " //  40
        "231131 213113 213311 213131 311123 311321 331121 312113 312311 332111 " //  50
        "314111 221411 431111 111224 111422 121124 121421 141122 141221 112214 " //  60
        "112412 122114 122411 142112 142211 241211 221114 413111 241112 134111 " //  70
        "111242 121142 121241 114212 124112 124211 411212 421112 421211 212141 " //  80
        "214121 412121 111143 111341 131141 114113 114311 411113 411311 113141 " //  90
        "114131 311141 411131 211412 211214 211232 2331112");                    // 100

    Code128Reader() = default;

    using OneDReader::decode;
    /// One Code 128 symbol read left to right. Text from code sets A and B above 127 (FNC4) is
    /// taken as ISO-8859-1 and returned as UTF-8; raw bytes are the code values read, start, check
    /// and stop codes included. Settings: assumeGs1, resultPointCallback.
    using OneDReader::decodeRow;
    std::optional<Result> decodeRow(int rowNumber, const Common::BitArray& row, const DecodeSettings& settings) override;
    std::optional<Result> decodeRow(int rowNumber, const Common::BitArray& row, const RowRuns& runs,
                                    const DecodeSettings& settings) override;

private:
    struct StartPattern {
        int begin;
        int end;
        int code;
    };
    static std::optional<StartPattern> findStartPattern(const Common::BitArray& row, const RowRuns& runs);
    static_assert(spansModules(CODE_PATTERNS, 6, CHARACTER_MODULES));
    static bool decodeCode(const Common::BitArray& row, std::span<int, 6> counters, int rowOffset, int& code);

    RowRuns runs_;
};

} // namespace Barvik::OneD
