/*
 * Scans a rectangle of a binary image row by row for a dark run between two light runs, each run
 * within half a module of the expected size, then checks the same shape vertically through the
 * run's centre. scan drives the rows, and handlePossibleCenter confirms each hit with
 * crossCheckVertical and stores first sightings in possibleCenters_. A second sighting near a
 * stored candidate yields an averaged pattern. possibleCenters_ is only ever appended to, so each
 * later find or findAll call starts with the candidates of earlier calls.
 */
#include "barvik/qrcode/detector/AlignmentPatternFinder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Barvik::QrCode::Internal {

namespace {

// Centre of the middle (dark) run, given the position just past the end of the last run.
float centerFromEnd(std::span<const int, 3> stateCount, int end)
{
    // Example: runs {2, 3, 2} ending at 20 leave the dark run on positions 15..17, and 20 - 2 -
    // 1.5 = 16.5 is its middle.
    return static_cast<float>(end - stateCount[2]) - static_cast<float>(stateCount[1]) / 2.0f;
}

} // namespace

AlignmentPatternFinder::AlignmentPatternFinder(const Common::BitMatrix& image, int startX, int startY, int width,
                                               int height, float moduleSize, ResultPointCallback resultPointCallback)
    : image_(&image), startX_(startX), startY_(startY), width_(width), height_(height), moduleSize_(moduleSize),
      resultPointCallback_(std::move(resultPointCallback))
{
}

std::optional<AlignmentPattern> AlignmentPatternFinder::find()
{
    return scan(false);
}

std::vector<AlignmentPattern> AlignmentPatternFinder::findAll()
{
    scan(true);
    // The optional that scan returns is dropped; the result is the candidate list the scan filled.
    return possibleCenters_;
}

std::optional<AlignmentPattern> AlignmentPatternFinder::scan(bool all)
{
    const int maxJ = std::min(startX_ + width_, image_->Width());
    const int middleI = startY_ + (height_ / 2);
    std::array<int, 3> stateCount{};
    // Rows from the middle outwards, alternately below and above, since the estimate is best
    // near the middle.
    for (int iGen = 0; iGen < height_ && possibleCenters_.size() < MAX_CANDIDATES; ++iGen) {
        // For iGen 0, 1, 2, 3, 4 the offsets are 0, -1, +1, -2, +2.
        const int i = middleI + ((iGen & 0x01) == 0 ? (iGen + 1) / 2 : -((iGen + 1) / 2));
        if (i < 0 || i >= image_->Height())
            continue;
        stateCount.fill(0);
        int j = std::max(startX_, 0);
        // Skip leading white: the pattern must start with a dark module.
        while (j < maxJ && !image_->get(j, i))
            ++j;
        // States: 1 inside the dark run, 2 in the light run after it. The first dark run of a row
        // has stateCount[0] = 0 and cannot pass the test. After the shift below, the trailing
        // light run becomes the leading one.
        int currentState = 0;
        for (; j < maxJ; ++j) {
            if (image_->get(j, i)) {
                if (currentState == 1) {
                    ++stateCount[1];
                } else if (currentState == 2) {
                    // A dark module in state 2 closes the trailing light run, so j is just past
                    // all three runs, the end that centerFromEnd expects.
                    if (foundPatternCross(stateCount)) {
                        if (auto confirmed = handlePossibleCenter(stateCount, i, j); confirmed && !all)
                            return confirmed;
                    }
                    // The shift happens whether or not a pattern was found. Example: {2, 3, 2}
                    // becomes {2, 1, 0}, with this module starting the new dark run.
                    stateCount = {stateCount[2], 1, 0};
                    currentState = 1;
                } else {
                    ++currentState;
                    ++stateCount[static_cast<size_t>(currentState)];
                }
            } else {
                if (currentState == 1)
                    ++currentState;
                ++stateCount[static_cast<size_t>(currentState)];
            }
        }
        if (foundPatternCross(stateCount)) {
            if (auto confirmed = handlePossibleCenter(stateCount, i, maxJ); confirmed && !all)
                return confirmed;
        }
    }
    // Nothing confirmed twice: the first candidate is the best guess.
    if (!possibleCenters_.empty())
        return possibleCenters_.front();
    return std::nullopt;
}

bool AlignmentPatternFinder::foundPatternCross(std::span<const int, 3> stateCount) const
{
    // Example: moduleSize 4 gives a variance of 2, so each run must be 3, 4 or 5 pixels. The
    // negated comparison also rejects a NaN module size.
    const float maxVariance = moduleSize_ / 2.0f;
    for (const int count : stateCount) {
        if (!(std::abs(moduleSize_ - static_cast<float>(count)) < maxVariance))
            return false;
    }
    return true;
}

std::optional<float> AlignmentPatternFinder::crossCheckVertical(int startI, int centerJ, int maxCount,
                                                                int originalStateCountTotal)
{
    const int maxI = image_->Height();
    if (startI < 0 || startI >= maxI || centerJ < 0 || centerJ >= image_->Width())
        return std::nullopt;
    std::array<int, 3>& stateCount = crossCheckStateCount_;
    stateCount.fill(0);

    // Upwards: the dark centre, then the light ring.
    int i = startI;
    while (i >= 0 && image_->get(centerJ, i) && stateCount[1] <= maxCount) {
        ++stateCount[1];
        --i;
    }
    // A dark run reaching row 0 is rejected, because the light ring above is missing. The light
    // run above may reach the top edge.
    if (i < 0 || stateCount[1] > maxCount)
        return std::nullopt;
    while (i >= 0 && !image_->get(centerJ, i) && stateCount[0] <= maxCount) {
        ++stateCount[0];
        --i;
    }
    if (stateCount[0] > maxCount)
        return std::nullopt;

    // Downwards.
    i = startI + 1;
    while (i < maxI && image_->get(centerJ, i) && stateCount[1] <= maxCount) {
        ++stateCount[1];
        ++i;
    }
    if (i == maxI || stateCount[1] > maxCount)
        return std::nullopt;
    while (i < maxI && !image_->get(centerJ, i) && stateCount[2] <= maxCount) {
        ++stateCount[2];
        ++i;
    }
    if (stateCount[2] > maxCount)
        return std::nullopt;

    const int stateCountTotal = stateCount[0] + stateCount[1] + stateCount[2];
    // The vertical total must differ from the horizontal one by under 40 percent. With 12 pixels,
    // a difference of 4 passes (20 < 24) and 5 fails (25 >= 24).
    if (5 * std::abs(stateCountTotal - originalStateCountTotal) >= 2 * originalStateCountTotal)
        return std::nullopt;
    if (!foundPatternCross(stateCount))
        return std::nullopt;
    return centerFromEnd(stateCount, i);
}

std::optional<AlignmentPattern> AlignmentPatternFinder::handlePossibleCenter(std::span<const int, 3> stateCount,
                                                                             int i, int j)
{
    const int stateCountTotal = stateCount[0] + stateCount[1] + stateCount[2];
    const float centerJ = centerFromEnd(stateCount, j);
    const std::optional<float> centerI =
        crossCheckVertical(i, static_cast<int>(centerJ), 2 * stateCount[1], stateCountTotal);
    if (!centerI)
        return std::nullopt;
    const float estimatedModuleSize = static_cast<float>(stateCountTotal) / 3.0f;
    // The averaged pattern is returned but not stored, so possibleCenters_ keeps the first
    // sighting. In findAll mode scan drops it and goes on.
    for (const AlignmentPattern& center : possibleCenters_) {
        // Seen twice: good enough.
        if (center.aboutEquals(estimatedModuleSize, *centerI, centerJ))
            return center.combineEstimate(*centerI, centerJ, estimatedModuleSize);
    }
    if (possibleCenters_.size() >= MAX_CANDIDATES)
        return std::nullopt;
    const AlignmentPattern point(centerJ, *centerI, estimatedModuleSize);
    possibleCenters_.push_back(point);
    if (resultPointCallback_)
        resultPointCallback_(ResultPoint(point));
    // A first sighting returns nullopt so that scan keeps looking for a confirmation.
    return std::nullopt;
}

} // namespace Barvik::QrCode::Internal
