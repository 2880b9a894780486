#pragma once
// Base of every one-dimensional reader: picks rows of the image, binarizes each, and hands it
// (forwards and mirrored) to the symbology's decodeRow; when trying harder, retries on the image
// turned a quarter, then on rows of the locally thresholded black matrix, then on rows cut at
// the edges of the grey signal, then on lines at angles between rows and columns. An EAN/UPC reading
// must be confirmed by a nearby row (EAN-13 and UPC-A: or by a wide left quiet zone). Also the
// run-length measurement and fixed-point pattern matching that every symbology shares.

#include "barvik/common/BitArray.h"
#include "barvik/core/DecodeSettings.h"
#include "barvik/core/Reader.h"
#include "barvik/oned/RowRuns.h"

#include <cstdint>
#include <span>

namespace Barvik::OneD {

class OneDReader : public Reader {
public:
    static constexpr int INTEGER_MATH_SHIFT = 8;
    static constexpr int PATTERN_MATCH_RESULT_SCALE_FACTOR = 1 << INTEGER_MATH_SHIFT;
    /// What patternMatchVariance returns for runs that cannot match.
    static constexpr int NO_MATCH = 2147483647;

    using Reader::decode;
    std::optional<Result> decode(BinaryBitmap& image, const DecodeHints* hints) override;

    /// Decodes one binarized row; `rowNumber` is its y coordinate in the image. `hints` may be
    /// nullptr; they are read once and passed on as settings.
    std::optional<Result> decodeRow(int rowNumber, const Common::BitArray& row, const DecodeHints* hints)
    {
        return decodeRow(rowNumber, row, DecodeSettings::from(hints));
    }
    virtual std::optional<Result> decodeRow(int rowNumber, const Common::BitArray& row,
                                            const DecodeSettings& settings) = 0;
    /// The same, with the row's runs already measured (`runs` describes `row`); readers whose start
    /// search walks runs override this, the others read the bits.
    virtual std::optional<Result> decodeRow(int rowNumber, const Common::BitArray& row, const RowRuns& /*runs*/,
                                            const DecodeSettings& settings)
    {
        return decodeRow(rowNumber, row, settings);
    }
    /// An EAN/UPC add-on starting at or after `rowOffset` of `row`, for a symbol read on another
    /// row; nullopt for readers without add-ons.
    virtual std::optional<Result> decodeExtension(int /*rowNumber*/, const Common::BitArray& /*row*/, int /*rowOffset*/)
    {
        return std::nullopt;
    }

    /// Measures counters.size() runs of alternating colour starting at `start`, the first run
    /// having the colour of pixel `start`. False when the row ends before the last run starts.
    static bool recordPattern(const Common::BitArray& row, int start, std::span<int> counters);
    /// The counters.size() runs immediately left of the run containing `start`, measured forwards.
    static bool recordPatternInReverse(const Common::BitArray& row, int start, std::span<int> counters);
    /// Mean deviation per pixel of the runs from the pattern (module counts), scaled by 256, or
    /// NO_MATCH when one run deviates by more than maxIndividualVariance / 256 of a module or the
    /// runs are narrower than one pixel per module. Only the first counters.size() elements of
    /// `pattern` take part when it is longer.
    static int patternMatchVariance(std::span<const int> counters, std::span<const int> pattern,
                                    int maxIndividualVariance);

    /// A window of runs matched against several patterns of `patternLength` modules (the
    /// characters of one symbology): patternMatchVariance's figures, with the window's scale
    /// worked out once for all of them. `counters` must outlive it.
    class WindowMatch {
    public:
        WindowMatch(std::span<const int> counters, int patternLength, int maxIndividualVariance);
        /// patternMatchVariance(counters, pattern, maxIndividualVariance) for a pattern whose first
        /// counters.size() elements add up to patternLength (see spansModules).
        int variance(std::span<const int> pattern) const;

    private:
        std::span<const int> counters_;
        int maxIndividualVariance_;
        int64_t total_ = 0;
        int64_t unitBarWidth_ = 0;
        int64_t maxVariance_ = 0;
    };

    /// Whether the first `runs` elements of every pattern of `patterns` add up to `modules`: the
    /// tables WindowMatch may take.
    template <typename Patterns>
    static constexpr bool spansModules(const Patterns& patterns, size_t runs, int modules)
    {
        for (const auto& pattern : patterns) {
            int sum = 0;
            for (size_t i = 0; i < runs; ++i)
                sum += pattern[static_cast<int>(i)];
            if (sum != modules || static_cast<size_t>(pattern.size()) < runs)
                return false;
        }
        return true;
    }

protected:
    /// The two ends of a symbol read on row `rowNumber`, as result points; they are first reported
    /// to the settings' result-point callback, if any.
    static ResultPoints scanLineEnds(float left, float right, int rowNumber, const DecodeSettings& settings);

private:
    /// The fallback pass scans a row every 2^-FALLBACK_STEP_SHIFT of the height.
    static constexpr int FALLBACK_STEP_SHIFT = 5;
    /// The edge pass scans a row every 2^-EDGE_STEP_SHIFT of the height.
    static constexpr int EDGE_STEP_SHIFT = 6;
    /// The diagonal pass scans a line every 2^-DIAGONAL_STEP_SHIFT of the diagonal extent.
    static constexpr int DIAGONAL_STEP_SHIFT = 7;
    /// Rows of the quick (not trying harder) scan around the middle.
    static constexpr int QUICK_SCAN_LINES = 15;

    std::optional<Result> doDecode(BinaryBitmap& image, const DecodeSettings& settings);
    /// Trying harder, after the row scan found nothing either way: rows of the bitmap's black
    /// matrix, whose local threshold survives grey backgrounds and uneven light.
    std::optional<Result> decodeFromBlackMatrix(BinaryBitmap& image, const DecodeSettings& settings);
    /// Not trying harder, after the quick scan's middle band found nothing: the same rows on to
    /// the top and bottom of the image.
    std::optional<Result> decodeOutsideMiddleBand(BinaryBitmap& image, const DecodeSettings& settings);
    /// Trying harder, after every thresholded pass found nothing: rows cut at the edges of the
    /// grey signal (EdgeRowBinarizer).
    std::optional<Result> decodeFromEdges(BinaryBitmap& image, const DecodeSettings& settings);
    /// Trying harder with rotation, last of all: lines at 45 degrees either way, then at 22.5 and
    /// 67.5, for symbols turned too far for rows and columns.
    std::optional<Result> decodeDiagonally(BinaryBitmap& image, const DecodeSettings& settings);
    /// Trying harder, after every other pass found nothing: rows with narrow alternations read at
    /// twice their resolution (UpsampledRowBinarizer), for symbols of 1 to 2.5 pixels per module
    /// whose thresholded widths are too coarse to round to module counts.
    std::optional<Result> decodeSmallModules(BinaryBitmap& image, const DecodeSettings& settings);
};

} // namespace Barvik::OneD
