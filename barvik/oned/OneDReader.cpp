#include "barvik/oned/OneDReader.h"

#include "barvik/core/SupportClass.h"

#include <algorithm>
#include <cstdlib>

namespace Barvik::OneD {

std::optional<Result> OneDReader::decode(BinaryBitmap& image, const DecodeHints* hints)
{
    if (auto result = doDecode(image, hints))
        return result;

    const bool tryHarder = SupportClass::hasHint(hints, DecodeHintType::TRY_HARDER);
    if (!tryHarder || SupportClass::hasHint(hints, DecodeHintType::TRY_HARDER_WITHOUT_ROTATION) ||
        !image.RotateSupported())
        return std::nullopt;

    BinaryBitmap rotatedImage = image.rotateCounterClockwise();
    auto result = doDecode(rotatedImage, hints);
    if (!result)
        return std::nullopt;

    // Report the rotation and map the points back into the unrotated image.
    const auto orientation = result->metadataValue<int>(ResultMetadataType::ORIENTATION);
    result->putMetadata(ResultMetadataType::ORIENTATION, orientation ? (*orientation + 270) % 360 : 270);
    const int height = rotatedImage.Height();
    for (auto& point : result->resultPoints())
        if (point)
            point = ResultPoint(static_cast<float>(height) - point->Y() - 1.0f, point->X());
    return result;
}

std::optional<Result> OneDReader::doDecode(BinaryBitmap& image, const DecodeHints* hints)
{
    const int width = image.Width();
    const int height = image.Height();
    Common::BitArray row(width);

    const int middle = height >> 1;
    const bool tryHarder = SupportClass::hasHint(hints, DecodeHintType::TRY_HARDER);
    const int rowStep = std::max(1, height >> (tryHarder ? 8 : 5));
    const int maxLines = tryHarder ? height : 15;

    // Callbacks see points from forward scans only; built on the first reversed attempt.
    std::optional<DecodeHints> hintsWithoutCallback;
    const DecodeHints* currentHints = hints;

    for (int x = 0; x < maxLines; ++x) {
        // Rows alternate around the middle: middle, middle - step, middle + step, ...
        const int rowStepsAboveOrBelow = (x + 1) >> 1;
        const bool isAbove = (x & 0x01) == 0;
        const int rowNumber = middle + rowStep * (isAbove ? rowStepsAboveOrBelow : -rowStepsAboveOrBelow);
        if (rowNumber < 0 || rowNumber >= height)
            break;

        if (!image.getBlackRow(rowNumber, row))
            continue;

        for (int attempt = 0; attempt < 2; ++attempt) {
            if (attempt == 1) {
                row.reverse();
                if (SupportClass::hasHint(currentHints, DecodeHintType::NEED_RESULT_POINT_CALLBACK)) {
                    hintsWithoutCallback = *currentHints;
                    hintsWithoutCallback->erase(DecodeHintType::NEED_RESULT_POINT_CALLBACK);
                    currentHints = &*hintsWithoutCallback;
                }
            }
            auto result = decodeRow(rowNumber, row, currentHints);
            if (!result)
                continue;
            if (attempt == 1) {
                // Read right to left: mirror the two end points back.
                result->putMetadata(ResultMetadataType::ORIENTATION, 180);
                auto& points = result->resultPoints();
                for (size_t i = 0; i < std::min<size_t>(2, points.size()); ++i)
                    if (points[i])
                        points[i] = ResultPoint(static_cast<float>(width) - points[i]->X() - 1.0f, points[i]->Y());
            }
            return result;
        }
    }
    return std::nullopt;
}

bool OneDReader::recordPattern(const Common::BitArray& row, int start, std::span<int> counters)
{
    const int numCounters = static_cast<int>(counters.size());
    std::fill(counters.begin(), counters.end(), 0);
    const int end = row.Size();
    if (start >= end || start < 0)
        return false;
    bool isWhite = !row.get(start);
    int counterPosition = 0;
    int i = start;
    while (i < end) {
        // Whole runs at a time: jump to the next colour change.
        const int runEnd = isWhite ? row.getNextSet(i) : row.getNextUnset(i);
        counters[static_cast<size_t>(counterPosition)] += runEnd - i;
        i = runEnd;
        if (i >= end)
            break;
        if (++counterPosition == numCounters)
            return true;
        isWhite = !isWhite;
    }
    // The row ended: fine when the last run was reached (it ran into the row end).
    return counterPosition == numCounters || counterPosition == numCounters - 1;
}

bool OneDReader::recordPatternInReverse(const Common::BitArray& row, int start, std::span<int> counters)
{
    int numTransitionsLeft = static_cast<int>(counters.size());
    bool last = row.get(start);
    while (start > 0 && numTransitionsLeft >= 0) {
        if (row.get(--start) != last) {
            --numTransitionsLeft;
            last = !last;
        }
    }
    if (numTransitionsLeft >= 0)
        return false;
    return recordPattern(row, start + 1, counters);
}

int OneDReader::patternMatchVariance(std::span<const int> counters, std::span<const int> pattern,
                                     int maxIndividualVariance)
{
    const size_t numCounters = std::min(counters.size(), pattern.size());
    int64_t total = 0;
    int64_t patternLength = 0;
    for (size_t i = 0; i < numCounters; ++i) {
        total += counters[i];
        patternLength += pattern[i];
    }
    if (total < patternLength || patternLength <= 0)
        return NO_MATCH;

    // Fixed point with 8 fraction bits; 64-bit products keep very wide rows exact.
    const int64_t unitBarWidth = (total << INTEGER_MATH_SHIFT) / patternLength;
    const int64_t maxVariance = (int64_t{maxIndividualVariance} * unitBarWidth) >> INTEGER_MATH_SHIFT;

    int64_t totalVariance = 0;
    for (size_t x = 0; x < numCounters; ++x) {
        const int64_t counter = int64_t{counters[x]} << INTEGER_MATH_SHIFT;
        const int64_t scaledPattern = int64_t{pattern[x]} * unitBarWidth;
        const int64_t variance = counter > scaledPattern ? counter - scaledPattern : scaledPattern - counter;
        if (variance > maxVariance)
            return NO_MATCH;
        totalVariance += variance;
    }
    return static_cast<int>(totalVariance / total);
}

} // namespace Barvik::OneD
