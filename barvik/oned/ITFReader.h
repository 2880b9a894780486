#pragma once
// Interleaved 2 of 5: pairs of digits, the bars carrying the first digit of a pair and the spaces
// the second, between a start guard of four narrow elements and an end guard of narrow bar,
// narrow space, wide bar. Both guards need a quiet zone of ten narrow widths (near the row edge, see
// QuietZone.h). Where that finds nothing, the row is read forwards from every start guard in turn,
// with quiet zones of six narrow widths.

#include "barvik/oned/OneDReader.h"
#include "barvik/oned/RunWindow.h"

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Barvik::OneD {

class ITFReader : public OneDReader {
public:
    static constexpr int MAX_AVG_VARIANCE = 107;        // 256 x 0.42
    static constexpr int MAX_INDIVIDUAL_VARIANCE = 199; // 256 x 0.78
    static constexpr int W = 3;                         // wide element, in narrow widths
    static constexpr int N = 1;
    static constexpr std::array<int, 5> DEFAULT_ALLOWED_LENGTHS{6, 8, 10, 12, 14};
    static constexpr int LARGEST_DEFAULT_ALLOWED_LENGTH = 14;
    static constexpr std::array<int, 4> START_PATTERN{N, N, N, N};
    /// The end guard read from the right: narrow bar, narrow space, wide bar.
    static constexpr std::array<int, 3> END_PATTERN_REVERSED{N, N, W};
    static constexpr std::array<int, 3> END_PATTERN{W, N, N};
    static constexpr int QUIET_ZONE_NARROW_WIDTHS = 10;
    static constexpr int REDUCED_QUIET_ZONE_NARROW_WIDTHS = 6;
    /// Longest symbol the forward search reads before it gives up on a start guard.
    static constexpr size_t MAX_FORWARD_DIGITS = 80;
    /// Five elements per digit 0-9, in narrow widths.
    static constexpr std::array<std::array<int, 5>, 10> PATTERNS{{
        {N, N, W, W, N}, {W, N, N, N, W}, {N, W, N, N, W}, {W, W, N, N, N}, {N, N, W, N, W},
        {W, N, W, N, N}, {N, W, W, N, N}, {N, N, N, W, W}, {W, N, N, W, N}, {N, W, N, W, N},
    }};
    /// Modules of every digit's five runs.
    static constexpr int DIGIT_MODULES = 2 * W + 3 * N;
    static_assert(spansModules(PATTERNS, 5, DIGIT_MODULES));

    ITFReader() { text_.reserve(20); }

    using OneDReader::decode;
    using OneDReader::decodeRow;
    /// One ITF symbol whose length is allowed (ALLOWED_LENGTHS, by default 6 to 14 digits and any
    /// length above 14). Hint: NEED_RESULT_POINT_CALLBACK.
    std::optional<Result> decodeRow(int rowNumber, const Common::BitArray& row, const DecodeSettings& settings) override;
    std::optional<Result> decodeRow(int rowNumber, const Common::BitArray& row, const RowRuns& runs,
                                    const DecodeSettings& settings) override;

private:
    std::optional<PixelRange> decodeStart(const Common::BitArray& row, const RowRuns& runs);
    std::optional<PixelRange> decodeEnd(const Common::BitArray& row);
    bool validateQuietZone(const Common::BitArray& row, int startPattern) const;
    /// `narrowWidths` narrow widths of white before `position`, or the row edge (see QuietZone.h).
    static bool hasQuietZone(const Common::BitArray& row, int position, int narrowWidth, int narrowWidths);
    /// The guards of a symbol read forwards from the first start guard, left to right, whose quiet
    /// zone holds and after which digit pairs run up to an end guard with its quiet zone; the
    /// digits are left in text_. The quiet zones may be reduced to six narrow widths (labels are
    /// often trimmed closer than ten), still twice any space inside a symbol.
    std::optional<std::pair<PixelRange, PixelRange>> decodeFromAnyStart(const Common::BitArray& row, const RowRuns& runs,
                                                                      const std::vector<int>* allowedLengths);
    bool decodeForwards(const Common::BitArray& row, int position, int narrowWidth, PixelRange& endGuard);
    /// First black pixel, or -1 when there is none.
    static int skipWhiteSpace(const Common::BitArray& row);
    /// Over the bits or the measured runs of a row.
    template <typename Row, size_t L>
    static std::optional<PixelRange> findGuardPattern(const Row& row, int rowOffset, const std::array<int, L>& pattern);
    static bool decodeMiddle(const Common::BitArray& row, int payloadStart, int payloadEnd, std::string& resultString);
    static bool decodeDigit(std::span<const int> counters, int& bestMatch);
    static bool isAllowedLength(int length, const std::vector<int>* allowedLengths);

    int narrowLineWidth_ = -1;
    std::string text_;
    Common::BitArray reversed_; // the row mirrored, for the end guard search
    RowRuns runs_;
};

} // namespace Barvik::OneD
