#include "barvik/qrcode/detector/FinderPatternFinder.h"

#include "barvik/common/RowRuns.h"
#include "barvik/core/SupportClass.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace Barvik::QrCode::Internal {

namespace {

// Centre of the middle run, given the position just past the end of the last run.
std::optional<float> centerFromEnd(std::span<const int, 5> stateCount, int end)
{
    const float center = static_cast<float>(end - stateCount[4] - stateCount[3]) - static_cast<float>(stateCount[2]) / 2.0f;
    if (!std::isfinite(center))
        return std::nullopt;
    return center;
}

int totalOf(std::span<const int, 5> stateCount)
{
    return stateCount[0] + stateCount[1] + stateCount[2] + stateCount[3] + stateCount[4];
}

} // namespace

FinderPatternFinder::FinderPatternFinder(const Common::BitMatrix& image, ResultPointCallback resultPointCallback)
    : resultPointCallback_(std::move(resultPointCallback)), image_(&image)
{
}

std::array<int, 5>& FinderPatternFinder::CrossCheckStateCount()
{
    crossCheckStateCount_.fill(0);
    return crossCheckStateCount_;
}

namespace {

// Whether five runs are in the ratio 1:1:3:1:1: each outer run within `variance` (a fraction of a
// module, as numerator / 4) of one module, the centre within `centreVariance` quarters of three.
bool runsMatch(std::span<const int, 5> stateCount, int64_t varianceQuarters, int64_t centreVarianceQuarters)
{
    int64_t totalModuleSize = 0;
    for (const int count : stateCount) {
        if (count == 0)
            return false;
        totalModuleSize += count;
    }
    if (totalModuleSize < 7)
        return false;
    // Fixed point with 8 fractional bits; 64-bit so that very long runs cannot overflow.
    const int64_t moduleSize = (totalModuleSize << FinderPatternFinder::INTEGER_MATH_SHIFT) / 7;
    const int64_t maxVariance = moduleSize * varianceQuarters / 4;
    const int64_t maxCentreVariance = moduleSize * centreVarianceQuarters / 4;
    const auto scaled = [](int count) { return static_cast<int64_t>(count) << FinderPatternFinder::INTEGER_MATH_SHIFT; };
    return std::abs(moduleSize - scaled(stateCount[0])) < maxVariance &&
           std::abs(moduleSize - scaled(stateCount[1])) < maxVariance &&
           std::abs(3 * moduleSize - scaled(stateCount[2])) < maxCentreVariance &&
           std::abs(moduleSize - scaled(stateCount[3])) < maxVariance &&
           std::abs(moduleSize - scaled(stateCount[4])) < maxVariance;
}

} // namespace

namespace {

// A necessary condition of runsMatch, cheap enough for every window of a noisy row: the centre
// run is more than 1.5 modules and each outer run less than 1.5 (1.75 when relaxed), so the
// centre is the longest run (more than 6/7 of any outer run when relaxed). Without branches:
// on noise the outcome would defeat prediction.
bool mayMatch(std::span<const int, 5> stateCount, bool relaxed)
{
    const int64_t centre = static_cast<int64_t>(stateCount[2]) * (relaxed ? 7 : 1);
    const int64_t scale = relaxed ? 6 : 1;
    const auto shorter = [&](int run) { return static_cast<int>(centre > scale * run); };
    return (shorter(stateCount[0]) & shorter(stateCount[1]) & shorter(stateCount[3]) & shorter(stateCount[4])) != 0;
}

} // namespace

bool FinderPatternFinder::foundPatternCross(std::span<const int, 5> stateCount)
{
    // Half a module per run, a module and a half for the centre.
    return runsMatch(stateCount, 2, 6);
}

bool FinderPatternFinder::foundPatternCrossRelaxed(std::span<const int, 5> stateCount)
{
    // Three quarters of a module per run, a module and a half for the centre.
    return runsMatch(stateCount, 3, 6);
}

template <typename OnFiveRuns>
void FinderPatternFinder::scanRow(int i, OnFiveRuns&& onFiveRuns)
{
    // The row's runs are found a word at a time, straight from the matrix.
    bool black = Common::findRunStarts(*image_, i, runStarts_);
    const int maxJ = runStarts_.back();
    std::array<int, 5> stateCount{};
    int currentState = 0;
    for (size_t run = 0; run + 1 < runStarts_.size(); ++run, black = !black) {
        const int j = runStarts_[run];
        const int runLength = runStarts_[run + 1] - j;
        if (black) {
            if ((currentState & 1) == 1)
                ++currentState;
            stateCount[static_cast<size_t>(currentState)] += runLength;
        } else if ((currentState & 1) == 1) {
            // More white.
            stateCount[static_cast<size_t>(currentState)] += runLength;
        } else if (currentState != 4) {
            ++currentState;
            stateCount[static_cast<size_t>(currentState)] += runLength;
        } else {
            // Five runs ended at the first white pixel j.
            const RowScanStep step = onFiveRuns(std::span<const int, 5>(stateCount), j);
            if (step == RowScanStep::EndRow)
                return;
            if (step == RowScanStep::Restart) {
                // The rest of this white run starts the next count.
                stateCount.fill(0);
                currentState = runLength > 1 ? 1 : 0;
                stateCount[1] = runLength > 1 ? runLength - 1 : 0;
            } else {
                // Not a pattern: keep the last three runs and this white one.
                stateCount = {stateCount[2], stateCount[3], stateCount[4], runLength, 0};
                currentState = 3;
            }
        }
    }
    // Five runs may end at the row's end.
    (void)onFiveRuns(std::span<const int, 5>(stateCount), maxJ);
}

std::optional<FinderPatternInfo> FinderPatternFinder::find(bool tryHarder, bool pureBarcode, bool stopWhenConfirmed)
{
    const int maxI = image_->Height();
    const int maxJ = image_->Width();

    // Sample about MAX_MODULES-module symbols filling the height at least three times per module,
    // or every third row when trying harder.
    int iSkip = (3 * maxI) / (4 * MAX_MODULES);
    if (iSkip < MIN_SKIP || tryHarder)
        iSkip = MIN_SKIP;

    bool done = false;
    for (int i = iSkip - 1; i < maxI && !done; i += iSkip) {
        scanRow(i, [&](std::span<const int, 5> stateCount, int j) {
            if (!mayMatch(stateCount, false) || !foundPatternCross(stateCount) ||
                !handlePossibleCenter(stateCount, i, j, pureBarcode))
                return RowScanStep::Shift;
            if (j == maxJ) {
                iSkip = stateCount[0];
                if (hasSkipped_)
                    done = stopWhenConfirmed && haveMultiplyConfirmedCenters();
                return RowScanStep::EndRow;
            }
            // Confirmed: from now on look at every other row.
            iSkip = 2;
            if (hasSkipped_) {
                done = stopWhenConfirmed && haveMultiplyConfirmedCenters();
            } else {
                const int rowSkip = findRowSkip();
                if (rowSkip > stateCount[2]) {
                    // Jump down to roughly where the third pattern should be.
                    i += rowSkip - stateCount[2] - iSkip;
                    return RowScanStep::EndRow;
                }
            }
            return RowScanStep::Restart;
        });
    }

    stoppedEarly_ = done;
    candidatesBeforeSelection_ = possibleCenters_;
    std::optional<std::array<FinderPattern, 3>> patternInfo = selectBestPatterns();
    if (!patternInfo)
        return std::nullopt;
    FinderPattern::orderBestPatterns(*patternInfo);
    return FinderPatternInfo(*patternInfo);
}

void FinderPatternFinder::scanAllRows(int firstRow, int rowStep, bool pureBarcode)
{
    const int maxI = image_->Height();
    for (int i = firstRow; i < maxI; i += rowStep) {
        scanRow(i, [&](std::span<const int, 5> stateCount, int j) {
            const bool taken = mayMatch(stateCount, relaxed_) && matchesPattern(stateCount) &&
                               handlePossibleCenter(stateCount, i, j, pureBarcode);
            return taken ? RowScanStep::Restart : RowScanStep::Shift;
        });
    }
}

std::vector<FinderPattern> FinderPatternFinder::findAllCandidates()
{
    relaxed_ = true;
    scanAllRows(1, 2, false);
    relaxed_ = false;
    std::vector<FinderPattern> candidates = possibleCenters_;
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const FinderPattern& a, const FinderPattern& b) { return a.Count() > b.Count(); });
    return candidates;
}

namespace {

// Measures the five runs of a finder pattern along one line through `start`: the centre's black
// run, then outwards on each side the white ring and the outer black ring. `isBlack(k)` reads
// position k of the line, 0 <= k < `limit`. Returns the position just past the last run, or
// nullopt when a run reaches the line's end or exceeds `maxCount`.
template <typename IsBlack>
std::optional<int> measureFinderRuns(IsBlack isBlack, int start, int limit, int maxCount, std::array<int, 5>& stateCount)
{
    int k = start;
    while (k >= 0 && isBlack(k)) {
        ++stateCount[2];
        --k;
    }
    if (k < 0)
        return std::nullopt;
    while (k >= 0 && !isBlack(k) && stateCount[1] <= maxCount) {
        ++stateCount[1];
        --k;
    }
    if (k < 0 || stateCount[1] > maxCount)
        return std::nullopt;
    while (k >= 0 && isBlack(k) && stateCount[0] <= maxCount) {
        ++stateCount[0];
        --k;
    }
    if (stateCount[0] > maxCount)
        return std::nullopt;

    k = start + 1;
    while (k < limit && isBlack(k)) {
        ++stateCount[2];
        ++k;
    }
    if (k == limit)
        return std::nullopt;
    while (k < limit && !isBlack(k) && stateCount[3] < maxCount) {
        ++stateCount[3];
        ++k;
    }
    if (k == limit || stateCount[3] >= maxCount)
        return std::nullopt;
    while (k < limit && isBlack(k) && stateCount[4] < maxCount) {
        ++stateCount[4];
        ++k;
    }
    if (stateCount[4] >= maxCount)
        return std::nullopt;
    return k;
}

} // namespace

template <typename IsBlack>
std::optional<int> FinderPatternFinder::crossCheck(IsBlack isBlack, int start, int limit, int maxCount,
                                                   int originalStateCountTotal, int maxDeviationFifths)
{
    std::array<int, 5>& stateCount = CrossCheckStateCount();
    const auto end = measureFinderRuns(isBlack, start, limit, maxCount, stateCount);
    if (!end)
        return std::nullopt;
    const int stateCountTotal = totalOf(stateCount);
    if (5 * std::abs(stateCountTotal - originalStateCountTotal) >= maxDeviationFifths * originalStateCountTotal)
        return std::nullopt;
    if (!matchesPattern(stateCount))
        return std::nullopt;
    return end;
}

std::optional<float> FinderPatternFinder::crossCheckVertical(int startI, int centerJ, int maxCount,
                                                             int originalStateCountTotal)
{
    const int maxI = image_->Height();
    if (startI < 0 || startI >= maxI || centerJ < 0 || centerJ >= image_->Width())
        return std::nullopt;
    // Vertically the pattern may be foreshortened: allow 40 % difference to the row's total.
    const auto end = crossCheck([&](int i) { return image_->get(centerJ, i); }, startI, maxI, maxCount,
                                originalStateCountTotal, 2);
    return end ? centerFromEnd(crossCheckStateCount_, *end) : std::nullopt;
}

std::optional<float> FinderPatternFinder::crossCheckHorizontal(int startJ, int centerI, int maxCount,
                                                               int originalStateCountTotal)
{
    const int maxJ = image_->Width();
    if (startJ < 0 || startJ >= maxJ || centerI < 0 || centerI >= image_->Height())
        return std::nullopt;
    // Along the row the pattern was found in, insist on 20 %.
    const auto end = crossCheck([&](int j) { return image_->get(j, centerI); }, startJ, maxJ, maxCount,
                                originalStateCountTotal, 1);
    return end ? centerFromEnd(crossCheckStateCount_, *end) : std::nullopt;
}

bool FinderPatternFinder::crossCheckDiagonal(int startI, int centerJ, int maxCount, int originalStateCountTotal)
{
    const int maxI = image_->Height();
    const int maxJ = image_->Width();
    if (startI < 0 || startI >= maxI || centerJ < 0 || centerJ >= maxJ)
        return false;
    // The diagonal through the centre, indexed from where it enters the image at the top or
    // left edge. The total may differ by up to twice the row's.
    const int start = std::min(startI, centerJ);
    const int limit = start + std::min(maxI - startI, maxJ - centerJ);
    const auto isBlack = [&](int k) { return image_->get(centerJ - start + k, startI - start + k); };
    return crossCheck(isBlack, start, limit, maxCount, originalStateCountTotal, 10).has_value();
}

bool FinderPatternFinder::handlePossibleCenter(std::span<const int, 5> stateCount, int i, int j, bool pureBarcode)
{
    const int stateCountTotal = totalOf(stateCount);
    std::optional<float> centerJ = centerFromEnd(stateCount, j);
    if (!centerJ)
        return false;
    const std::optional<float> centerI =
        crossCheckVertical(i, static_cast<int>(*centerJ), stateCount[2], stateCountTotal);
    if (!centerI)
        return false;
    // Re-cross-check the row through the vertical centre.
    centerJ = crossCheckHorizontal(static_cast<int>(*centerJ), static_cast<int>(*centerI), stateCount[2],
                                   stateCountTotal);
    if (!centerJ)
        return false;
    if (pureBarcode &&
        !crossCheckDiagonal(static_cast<int>(*centerI), static_cast<int>(*centerJ), stateCount[2], stateCountTotal))
        return false;

    const float estimatedModuleSize = static_cast<float>(stateCountTotal) / 7.0f;
    for (FinderPattern& center : possibleCenters_) {
        // Seen before: refine the estimate.
        if (center.aboutEquals(estimatedModuleSize, *centerI, *centerJ)) {
            center = center.combineEstimate(*centerI, *centerJ, estimatedModuleSize);
            return true;
        }
    }
    if (candidatesFull()) {
        // Make room by forgetting unconfirmed candidates the scan has left behind for good:
        // background speckle on a large noisy frame would otherwise fill the list before the
        // scan reaches the symbol.
        std::erase_if(possibleCenters_, [i](const FinderPattern& center) {
            return center.Count() < CENTER_QUORUM && center.Y() + 7.0f * center.EstimatedModuleSize() < static_cast<float>(i);
        });
        if (candidatesFull())
            return false;
    }
    const FinderPattern point(*centerJ, *centerI, estimatedModuleSize);
    possibleCenters_.push_back(point);
    if (resultPointCallback_)
        resultPointCallback_(ResultPoint(point));
    return true;
}

int FinderPatternFinder::findRowSkip()
{
    if (possibleCenters_.size() <= 1)
        return 0;
    const FinderPattern* firstConfirmedCenter = nullptr;
    for (const FinderPattern& center : possibleCenters_) {
        if (center.Count() < CENTER_QUORUM)
            continue;
        if (firstConfirmedCenter == nullptr) {
            firstConfirmedCenter = &center;
            continue;
        }
        // Two confirmed patterns: the top-left and the top-right or bottom-left one. The third lies
        // about (|dx| - |dy|) / 2 rows further down; no need to scan the rows in between.
        hasSkipped_ = true;
        return static_cast<int>(std::abs(firstConfirmedCenter->X() - center.X()) -
                                std::abs(firstConfirmedCenter->Y() - center.Y())) /
               2;
    }
    return 0;
}

bool FinderPatternFinder::haveMultiplyConfirmedCenters() const
{
    int confirmedCount = 0;
    float totalModuleSize = 0.0f;
    for (const FinderPattern& pattern : possibleCenters_) {
        if (pattern.Count() >= CENTER_QUORUM) {
            ++confirmedCount;
            totalModuleSize += pattern.EstimatedModuleSize();
        }
    }
    if (confirmedCount < 3)
        return false;
    // Stop early only when the confirmed sizes agree within 5 %.
    const float average = totalModuleSize / static_cast<float>(possibleCenters_.size());
    float totalDeviation = 0.0f;
    for (const FinderPattern& pattern : possibleCenters_)
        totalDeviation += std::abs(pattern.EstimatedModuleSize() - average);
    return totalDeviation <= 0.05f * totalModuleSize;
}

std::optional<std::array<FinderPattern, 3>> FinderPatternFinder::selectBestPatterns()
{
    const size_t startSize = possibleCenters_.size();
    if (startSize < 3)
        return std::nullopt;

    if (startSize > 3) {
        // Drop candidates whose module size is far from the average.
        float totalModuleSize = 0.0f;
        float square = 0.0f;
        for (const FinderPattern& center : possibleCenters_) {
            const float size = center.EstimatedModuleSize();
            totalModuleSize += size;
            square += size * size;
        }
        const float average = totalModuleSize / static_cast<float>(startSize);
        const float stdDev = std::sqrt(std::max(0.0f, square / static_cast<float>(startSize) - average * average));

        // Furthest from the average first (a strict ordering).
        std::sort(possibleCenters_.begin(), possibleCenters_.end(),
                  [average](const FinderPattern& a, const FinderPattern& b) {
                      return std::abs(b.EstimatedModuleSize() - average) < std::abs(a.EstimatedModuleSize() - average);
                  });

        const float limit = std::max(0.2f * average, stdDev);
        for (size_t i = 0; i < possibleCenters_.size() && possibleCenters_.size() > 3;) {
            if (std::abs(possibleCenters_[i].EstimatedModuleSize() - average) > limit)
                possibleCenters_.erase(possibleCenters_.begin() + static_cast<std::ptrdiff_t>(i));
            else
                ++i;
        }
    }

    if (possibleCenters_.size() > 3) {
        // Most confirmed first; among equals the size closest to the average.
        float totalModuleSize = 0.0f;
        for (const FinderPattern& possibleCenter : possibleCenters_)
            totalModuleSize += possibleCenter.EstimatedModuleSize();
        const float average = totalModuleSize / static_cast<float>(possibleCenters_.size());
        std::sort(possibleCenters_.begin(), possibleCenters_.end(),
                  [average](const FinderPattern& a, const FinderPattern& b) {
                      if (a.Count() != b.Count())
                          return a.Count() > b.Count();
                      return std::abs(a.EstimatedModuleSize() - average) < std::abs(b.EstimatedModuleSize() - average);
                  });
        possibleCenters_.resize(3);
    }
    return std::array<FinderPattern, 3>{possibleCenters_[0], possibleCenters_[1], possibleCenters_[2]};
}

} // namespace Barvik::QrCode::Internal
