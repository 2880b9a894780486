#pragma once
// The EAN/UPC family (ISO/IEC 15420): shared guard search, digit decoding, check-digit test,
// quiet-zone rules, add-on handling and country lookup. Each concrete reader supplies only the
// middle part of its symbol.

#include "barvik/oned/OneDReader.h"
#include "barvik/oned/RunWindow.h"
#include "barvik/oned/UPCEANExtensionSupport.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Barvik::OneD {

class UPCEANReader : public OneDReader {
public:
    static constexpr int MAX_AVG_VARIANCE = 122;        // 0.48 in 8-bit fixed point
    static constexpr int MAX_INDIVIDUAL_VARIANCE = 179; // 0.7 in 8-bit fixed point
    /// Quiet zone in modules that EAN-8 and UPC-E need on both sides (the standard asks for 7;
    /// 5 leaves room for tight crops).
    static constexpr int SHORT_SYMBOL_QUIET_ZONE = 5;

    /// Element widths in modules of the guards.
    static constexpr std::array<int, 3> START_END_PATTERN = {1, 1, 1};
    static constexpr std::array<int, 5> MIDDLE_PATTERN = {1, 1, 1, 1, 1};

    /// Four element widths of a digit, as read left to right.
    using DigitPattern = std::array<int, 4>;
    /// Odd-parity digits 0-9 (number set A).
    static constexpr std::array<DigitPattern, 10> L_PATTERNS = {{
        {3, 2, 1, 1}, {2, 2, 2, 1}, {2, 1, 2, 2}, {1, 4, 1, 1}, {1, 1, 3, 2},
        {1, 2, 3, 1}, {1, 1, 1, 4}, {1, 3, 1, 2}, {1, 2, 1, 3}, {3, 1, 1, 2},
    }};
    /// Entries 0-9 are L_PATTERNS; entry 10 + d is L_PATTERNS[d] reversed (even parity, "G").
    static constexpr std::array<DigitPattern, 20> L_AND_G_PATTERNS = [] {
        std::array<DigitPattern, 20> patterns{};
        for (size_t d = 0; d < 10; ++d) {
            patterns[d] = L_PATTERNS[d];
            for (size_t j = 0; j < 4; ++j)
                patterns[10 + d][j] = L_PATTERNS[d][3 - j];
        }
        return patterns;
    }();

    using OneDReader::decode;
    /// Finds the start guard, then decodes the symbol from it.
    using OneDReader::decodeRow;
    std::optional<Result> decodeRow(int rowNumber, const Common::BitArray& row, const DecodeSettings& settings) override;
    /// Decodes the symbol whose start guard occupies `startGuardRange`, with its add-on when one
    /// follows. Settings: resultPointCallback, allowedEanExtensions.
    virtual std::optional<Result> decodeRow(int rowNumber, const Common::BitArray& row, PixelRange startGuardRange,
                                            const DecodeSettings& settings);

    std::optional<Result> decodeExtension(int rowNumber, const Common::BitArray& row, int rowOffset) override
    {
        return extensionReader_.decodeRow(rowNumber, row, rowOffset);
    }
    /// Whether an add-on starting at x = `extensionStart` belongs to the symbol whose guard centres
    /// are at `left` and `right`: it follows the end guard after a gap of 7 to 12 modules, and bars
    /// further right are another symbol or print.
    static bool followsSymbol(float left, float right, float extensionStart);
    /// Adds the add-on's text, metadata and points to the main symbol's result.
    static void attachExtension(Result& result, const Result& extension);

    /// The symbology this reader reports.
    virtual BarcodeFormat barcodeFormat() const = 0;
    /// Appends the digits of the middle part to `resultString`; returns the pixel position after
    /// it, or -1.
    virtual int decodeMiddle(const Common::BitArray& row, PixelRange startRange, std::string& resultString) = 0;

    virtual bool checkChecksum(std::string_view s) const { return checkStandardUPCEANChecksum(s); }
    /// The modulo-10 test with weights 3 and 1 from the right; false for empty or non-digit text.
    static bool checkStandardUPCEANChecksum(std::string_view s);
    /// The sum of the digits weighted 1, 3, 1, 3, ... from the right; -1 when `s` holds a non-digit.
    static int weightedDigitSum(std::string_view s);
    /// The result of an add-on read from `extensionStartRange` to `end` on row `rowNumber`.
    static std::optional<Result> extensionResult(int rowNumber, PixelRange extensionStartRange, int end,
                                                 std::string text);

    /// The first start guard with a quiet zone of its own width before it, or nullopt.
    static std::optional<PixelRange> findStartGuardPattern(const Common::BitArray& row);
    /// The same, walking the row's measured runs (`runs` describes `row`).
    static std::optional<PixelRange> findStartGuardPattern(const Common::BitArray& row, const RowRuns& runs);
    /// The first window of pattern.size() runs (at most 6) matching `pattern`, starting at the first
    /// white (whiteFirst) or black pixel at or after `rowOffset`.
    static std::optional<PixelRange> findGuardPattern(const Common::BitArray& row, int rowOffset, bool whiteFirst,
                                                      std::span<const int> pattern);
    static std::optional<PixelRange> findGuardPattern(const Common::BitArray& row, int rowOffset, bool whiteFirst,
                                                      std::span<const int> pattern, std::span<int> counters);
    /// Measures four runs at `rowOffset` and stores the index of the best-matching pattern in
    /// `digit`; false when none matches well enough.
    static bool decodeDigit(const Common::BitArray& row, std::span<int, 4> counters, int rowOffset,
                            std::span<const DigitPattern> patterns, int& digit);
    /// Reads `count` digits coded by `patterns` (L_PATTERNS or L_AND_G_PATTERNS) from `rowOffset`
    /// into `resultString`; add-on digits are `separated` by one-module gaps. Bit (count - 1 - i) of
    /// `gPatterns` is set when digit i is G-coded. The offset after the last digit, or -1 when a
    /// digit does not decode.
    /// When `digitWidths` is not empty, the width in pixels of digit i goes to digitWidths[i].
    static int decodeDigits(const Common::BitArray& row, std::span<int, 4> counters, int rowOffset, int count,
                            std::span<const DigitPattern> patterns, bool separated, std::string& resultString,
                            int& gPatterns, std::span<int> digitWidths = {});
    /// The runs at `rowOffset` when they match `pattern` (at most 6 runs), else nullopt.
    static std::optional<PixelRange> guardPatternAt(const Common::BitArray& row, int rowOffset,
                                                    std::span<const int> pattern);

protected:
    /// The end guard, starting right at `endStart`.
    virtual std::optional<PixelRange> decodeEnd(const Common::BitArray& row, int endStart);
    /// Modules of the end guard.
    virtual int endGuardModules() const { return static_cast<int>(START_END_PATTERN.size()); }
    /// Modules of quiet zone required on either side before a reading counts. Short symbols
    /// need more: a few of their digits are often found inside a longer symbol's row.
    virtual int requiredQuietZoneModules() const { return 0; }

    /// Reads `count` digits of the main symbol like decodeDigits and records their widths for the
    /// layout check; decodeMiddle uses it.
    int decodeSymbolDigits(const Common::BitArray& row, std::span<int, 4> counters, int rowOffset, int count,
                           std::span<const DigitPattern> patterns, std::string& resultString, int& gPatterns);
    /// The middle guard, starting right at `rowOffset`, recorded for the layout check.
    std::optional<PixelRange> middleGuardAt(const Common::BitArray& row, int rowOffset);

private:
    /// Widths in pixels of the parts decodeMiddle met.
    struct Layout {
        std::array<int, 12> digitWidths{};
        int digitCount = 0;
        int middleGuardWidth = 0; // 0: no middle guard
    };

    static constexpr int DIGIT_MODULES = 7;
    static_assert(spansModules(L_PATTERNS, 4, DIGIT_MODULES) && spansModules(L_AND_G_PATTERNS, 4, DIGIT_MODULES));

    /// Modules from the start of the start guard to the end of the end guard.
    int symbolModules() const;
    /// Whether every part of the symbol from the start guard to the end guard is as wide as its
    /// module count says, within what blur, tilt and rounding do to a real symbol. A row with one
    /// bar too many or too few can still spell digits with a valid check digit, but never at the
    /// widths of a real symbol.
    bool hasConsistentLayout(PixelRange startGuard, PixelRange endGuard) const;
    /// Whether the row is white for the required quiet zone on both sides of the symbol.
    bool hasQuietZones(const Common::BitArray& row, PixelRange startGuard, PixelRange endGuard) const;

    Layout layout_;
    std::string decodeRowStringBuffer_;
    UPCEANExtensionSupport extensionReader_;
};

} // namespace Barvik::OneD
