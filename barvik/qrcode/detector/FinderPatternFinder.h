#pragma once
// Finds the three finder patterns of a QR symbol: rows of the black matrix are scanned for the
// 1:1:3:1:1 dark-light-dark-light-dark run, each hit is confirmed vertically and horizontally, and
// the three best candidates are chosen.

#include "barvik/common/BitMatrix.h"
#include "barvik/core/DecodeHintType.h"
#include "barvik/qrcode/detector/FinderPattern.h"
#include "barvik/qrcode/detector/FinderPatternInfo.h"

#include <array>
#include <optional>
#include <span>
#include <vector>

namespace Barvik::QrCode::Internal {

/// Serves one detection. Borrows the image, which must outlive the finder.
class FinderPatternFinder {
public:
    static constexpr int CENTER_QUORUM = 2;
    static constexpr int MIN_SKIP = 3;
    /// Largest symbol side (in modules) that the default row step still samples finely enough.
    static constexpr int MAX_MODULES = 57;
    static constexpr int INTEGER_MATH_SHIFT = 8;
    /// Bound on distinct candidates. An image tiled with finder-like marks would otherwise make
    /// every new hit compare against an ever-growing list. When the list is full, unconfirmed
    /// candidates the scan has passed are dropped to make room; if none can be, new candidates
    /// are ignored.
    static constexpr size_t MAX_CANDIDATES = 256;

    explicit FinderPatternFinder(const Common::BitMatrix& image, ResultPointCallback resultPointCallback = nullptr);
    virtual ~FinderPatternFinder() = default;

    /// nullopt when fewer than three candidates were found.
    /// With `stopWhenConfirmed`, the scan ends as soon as three candidates were each seen on
    /// several rows; without, it covers every sampled row.
    std::optional<FinderPatternInfo> find(bool tryHarder, bool pureBarcode, bool stopWhenConfirmed = true);
    /// Whether the last find() ended early on three confirmed candidates, leaving rows unread.
    bool StoppedEarly() const { return stoppedEarly_; }
    /// Every candidate of the image, most confirmed first: every second row with the relaxed run
    /// test, without skipping or stopping early (the slower search of the exhaustive detector).
    std::vector<FinderPattern> findAllCandidates();

    const std::vector<FinderPattern>& PossibleCenters() const { return possibleCenters_; }
    /// Every candidate of the last find(), before the best three were selected.
    const std::vector<FinderPattern>& CandidatesBeforeSelection() const { return candidatesBeforeSelection_; }

    /// Whether five run lengths are in the ratio 1:1:3:1:1 (each within half a module).
    static bool foundPatternCross(std::span<const int, 5> stateCount);
    /// The same with wider tolerances (outer runs within 3/4 of a module, the centre within 1.5
    /// modules), for blurred or thickened prints; used only by the exhaustive search.
    static bool foundPatternCrossRelaxed(std::span<const int, 5> stateCount);

protected:
    const Common::BitMatrix& Image() const { return *image_; }
    /// Cross-checks a row hit ending at column j of row i and stores or merges the candidate.
    /// True when the hit was confirmed.
    bool handlePossibleCenter(std::span<const int, 5> stateCount, int i, int j, bool pureBarcode);
    /// Scans the rows firstRow, firstRow + rowStep, ... each to its end and keeps every confirmed
    /// pattern (with the run test of matchesPattern): no row skipping and no early stop.
    void scanAllRows(int firstRow, int rowStep, bool pureBarcode);
    /// True once the candidate list reached MAX_CANDIDATES.
    bool candidatesFull() const { return possibleCenters_.size() >= MAX_CANDIDATES; }
    /// The shared cross-check counters, zeroed.
    std::array<int, 5>& CrossCheckStateCount();

    /// The run test in use: foundPatternCrossRelaxed when `relaxed_` is set.
    bool matchesPattern(std::span<const int, 5> stateCount) const
    {
        return relaxed_ ? foundPatternCrossRelaxed(stateCount) : foundPatternCross(stateCount);
    }

    std::vector<FinderPattern> possibleCenters_;
    ResultPointCallback resultPointCallback_;
    bool relaxed_ = false;

private:
    /// What a row scan does after five runs were offered: drop the oldest two and go on, start
    /// counting afresh (a pattern was taken), or leave the row.
    enum class RowScanStep { Shift, Restart, EndRow };
    /// Walks image row `i` run by run through the dark-light-dark-light-dark state machine; each
    /// time five runs end (at the first pixel j of a light run, or at the row's end),
    /// onFiveRuns(stateCount, j) decides how to go on.
    template <typename OnFiveRuns>
    void scanRow(int i, OnFiveRuns&& onFiveRuns);
    /// Measures the five runs along a line through `start` (isBlack(k), 0 <= k < limit) and
    /// checks their ratio and their total against `originalStateCountTotal` (at most
    /// `maxDeviationFifths` fifths of it off). The position past the last run, or nullopt.
    template <typename IsBlack>
    std::optional<int> crossCheck(IsBlack isBlack, int start, int limit, int maxCount, int originalStateCountTotal,
                                  int maxDeviationFifths);
    std::optional<float> crossCheckVertical(int startI, int centerJ, int maxCount, int originalStateCountTotal);
    std::optional<float> crossCheckHorizontal(int startJ, int centerI, int maxCount, int originalStateCountTotal);
    bool crossCheckDiagonal(int startI, int centerJ, int maxCount, int originalStateCountTotal);
    int findRowSkip();
    bool haveMultiplyConfirmedCenters() const;
    std::optional<std::array<FinderPattern, 3>> selectBestPatterns();

    const Common::BitMatrix* image_; // never null
    std::vector<FinderPattern> candidatesBeforeSelection_;
    bool hasSkipped_ = false;
    bool stoppedEarly_ = false;
    std::array<int, 5> crossCheckStateCount_{};
    std::vector<int> runStarts_; // of the row being scanned, kept for its capacity
};

} // namespace Barvik::QrCode::Internal
