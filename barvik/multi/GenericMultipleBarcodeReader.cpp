#include "barvik/multi/GenericMultipleBarcodeReader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace Barvik::Multi {
namespace {

Result translateResultPoints(const Result& result, int xOffset, int yOffset)
{
    ResultPoints points;
    points.reserve(result.resultPoints().size());
    for (const auto& point : result.resultPoints()) {
        if (point)
            points.emplace_back(ResultPoint(point->X() + static_cast<float>(xOffset), point->Y() + static_cast<float>(yOffset)));
        else
            points.emplace_back(std::nullopt);
    }
    Result translated(result.Text(), result.RawBytes(), std::move(points), result.barcodeFormat());
    translated.putAllMetadata(result.ResultMetadata());
    return translated;
}

bool isLinear(BarcodeFormat format)
{
    // All_1D keeps its published value, which leaves out MSI and Plessey.
    constexpr uint32_t LINEAR = static_cast<uint32_t>(BarcodeFormat::All_1D) | static_cast<uint32_t>(BarcodeFormat::MSI) |
                                static_cast<uint32_t>(BarcodeFormat::PLESSEY);
    return (static_cast<uint32_t>(format) & LINEAR) != 0;
}

// How far across a reading of the same length (and another text) still lies on the same symbol,
// as a part of the reading's length.
constexpr float MISREAD_ACROSS = 0.7f;

// The two points of a linear reading farthest apart: its ends (RSS-14 reports both ends of both
// finder patterns).
std::optional<std::array<ResultPoint, 2>> readingEnds(const Result& result)
{
    std::optional<std::array<ResultPoint, 2>> ends;
    float longest = -1.0f;
    const auto& points = result.resultPoints();
    for (size_t i = 0; i < points.size(); ++i) {
        for (size_t j = i + 1; j < points.size(); ++j) {
            if (!points[i] || !points[j])
                return std::nullopt;
            const float distance = ResultPoint::distance(*points[i], *points[j]);
            if (distance > longest) {
                longest = distance;
                ends = std::array<ResultPoint, 2>{*points[i], *points[j]};
            }
        }
    }
    return ends;
}

// A linear symbol's reading is a segment along one row through it. Once a symbol is read, the
// strips around it still hold parts of it, and a row there can spell a shorter text of the same
// format from some of its characters, or, rarely, a misread of the same length. Such a reading
// lies along the first one's segment (within the part of its length a symbol's height takes) and
// is not a symbol of its own: two symbols do not overlap.
bool isFragmentOf(const Result& candidate, const Result& whole)
{
    const auto wholeEnds = readingEnds(whole);
    const auto candidateEnds = readingEnds(candidate);
    if (candidate.barcodeFormat() != whole.barcodeFormat() || !isLinear(whole.barcodeFormat()) ||
        !candidate.Text() || !whole.Text() || candidate.Text()->size() > whole.Text()->size() || !wholeEnds ||
        !candidateEnds)
        return false;
    const std::array<ResultPoint, 2>& points = *wholeEnds;
    const float dx = points[1].X() - points[0].X();
    const float dy = points[1].Y() - points[0].Y();
    const float lengthSquared = dx * dx + dy * dy;
    if (lengthSquared <= 0.0f)
        return false;
    const float length = std::sqrt(lengthSquared);
    // A shorter text spelled by the whole one's characters may come from a row further across a
    // tall symbol (short symbols are as tall as they are wide, or taller).
    const bool textInside = candidate.Text()->size() < whole.Text()->size() &&
                            whole.Text()->find(*candidate.Text()) != std::string::npos;
    // A misread of the same length spans the same bars: a row through the same symbol, as far
    // across as short symbols are tall. Two symbols stacked that close would touch.
    const bool sameLength = candidate.Text()->size() == whole.Text()->size();
    const float maxAcross = textInside ? length : sameLength ? MISREAD_ACROSS * length : length / 3.0f;
    auto liesAlong = [&](const ResultPoint& point, float across) {
        const float px = point.X() - points[0].X();
        const float py = point.Y() - points[0].Y();
        const float along = (px * dx + py * dy) / length;
        return along >= -0.05f * length && along <= 1.05f * length && std::abs(px * dy - py * dx) / length <= across;
    };
    if (liesAlong((*candidateEnds)[0], maxAcross) && liesAlong((*candidateEnds)[1], maxAcross))
        return true;
    // An RSS-14 misread may pair a half from a row further down; its left finder (the first two
    // points) still lies on the symbol's row.
    const auto& candidatePoints = candidate.resultPoints();
    return sameLength && candidate.barcodeFormat() == BarcodeFormat::RSS_14 && candidatePoints.size() >= 2 &&
           liesAlong(*candidatePoints[0], length / 3.0f) && liesAlong(*candidatePoints[1], length / 3.0f);
}

} // namespace

std::optional<std::vector<Result>> GenericMultipleBarcodeReader::decodeMultiple(BinaryBitmap& image,
                                                                               const DecodeHints* hints)
{
    std::vector<Result> results;
    doDecodeMultiple(image, hints, results, 0, 0, 0);
    if (results.empty())
        return std::nullopt;
    return results;
}

void GenericMultipleBarcodeReader::doDecodeMultiple(BinaryBitmap& image, const DecodeHints* hints,
                                                    std::vector<Result>& results, int xOffset, int yOffset,
                                                    int currentDepth)
{
    if (currentDepth > MAX_DEPTH)
        return;
    const auto result = delegate_.decode(image, hints);
    if (!result)
        return;

    Result translated = translateResultPoints(*result, xOffset, yOffset);
    const bool alreadyFound = std::any_of(results.begin(), results.end(), [&](const Result& existing) {
        return existing.Text() == result->Text() || isFragmentOf(translated, existing);
    });
    if (!alreadyFound) {
        // A shorter fragment met first gives way to the whole symbol; of two readings of the same
        // length, the first (read on the larger image) stays.
        std::erase_if(results, [&](const Result& existing) {
            return isFragmentOf(existing, translated) && existing.Text()->size() < translated.Text()->size();
        });
        results.push_back(std::move(translated));
    }

    const auto& points = result->resultPoints();
    if (points.empty())
        return;
    const int width = image.Width();
    const int height = image.Height();
    float minX = static_cast<float>(width);
    float minY = static_cast<float>(height);
    float maxX = 0.0f;
    float maxY = 0.0f;
    for (const auto& point : points) {
        if (!point)
            continue;
        minX = std::min(minX, point->X());
        minY = std::min(minY, point->Y());
        maxX = std::max(maxX, point->X());
        maxY = std::max(maxY, point->Y());
    }
    // Points can lie slightly outside the image; keep every strip inside it.
    auto clampTo = [](float value, int limit) { return static_cast<int>(std::clamp(value, 0.0f, static_cast<float>(limit))); };
    const int left = clampTo(minX, width);
    const int top = clampTo(minY, height);
    const int right = clampTo(maxX, width);
    const int bottom = clampTo(maxY, height);

    if (minX > MIN_DIMENSION_TO_RECUR && left > 0) {
        BinaryBitmap strip = image.crop(0, 0, left, height);
        doDecodeMultiple(strip, hints, results, xOffset, yOffset, currentDepth + 1);
    }
    if (minY > MIN_DIMENSION_TO_RECUR && top > 0) {
        BinaryBitmap strip = image.crop(0, 0, width, top);
        doDecodeMultiple(strip, hints, results, xOffset, yOffset, currentDepth + 1);
    }
    if (maxX < static_cast<float>(width - MIN_DIMENSION_TO_RECUR) && right < width) {
        BinaryBitmap strip = image.crop(right, 0, width - right, height);
        doDecodeMultiple(strip, hints, results, xOffset + right, yOffset, currentDepth + 1);
    }
    if (maxY < static_cast<float>(height - MIN_DIMENSION_TO_RECUR) && bottom < height) {
        BinaryBitmap strip = image.crop(0, bottom, width, height - bottom);
        doDecodeMultiple(strip, hints, results, xOffset, yOffset + bottom, currentDepth + 1);
    }
}

} // namespace Barvik::Multi
