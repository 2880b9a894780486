#include "barvik/oned/ITFReader.h"

#include <algorithm>
#include <numeric>

namespace Barvik::OneD {

std::optional<Result> ITFReader::decodeRow(int rowNumber, const Common::BitArray& row, const DecodeSettings& settings)
{
    const auto startRange = decodeStart(row);
    if (!startRange)
        return std::nullopt;
    const auto endRange = decodeEnd(row);
    if (!endRange)
        return std::nullopt;

    text_.clear();
    if (!decodeMiddle(row, (*startRange)[1], (*endRange)[0], text_))
        return std::nullopt;

    if (!isAllowedLength(static_cast<int>(text_.size()), settings.allowedLengths ? &*settings.allowedLengths : nullptr))
        return std::nullopt;

    return Result(text_, std::nullopt,
                  scanLineEnds(static_cast<float>((*startRange)[1]), static_cast<float>((*endRange)[0]), rowNumber, settings),
                  BarcodeFormat::ITF);
}

bool ITFReader::isAllowedLength(int length, const std::vector<int>* allowedLengths)
{
    int maxAllowedLength = LARGEST_DEFAULT_ALLOWED_LENGTH;
    std::span<const int> allowed = DEFAULT_ALLOWED_LENGTHS;
    if (allowedLengths != nullptr) {
        allowed = *allowedLengths;
        maxAllowedLength = 0;
    }
    if (length > LARGEST_DEFAULT_ALLOWED_LENGTH)
        return true;
    for (const int allowedLength : allowed) {
        if (length == allowedLength)
            return true;
        maxAllowedLength = std::max(maxAllowedLength, allowedLength);
    }
    return length > maxAllowedLength;
}

bool ITFReader::decodeMiddle(const Common::BitArray& row, int payloadStart, int payloadEnd, std::string& resultString)
{
    // Ten runs per pair of digits: the bars spell the first, the spaces the second.
    std::array<int, 10> counterDigitPair{};
    std::array<int, 5> counterBlack{};
    std::array<int, 5> counterWhite{};

    while (payloadStart < payloadEnd) {
        if (!recordPattern(row, payloadStart, counterDigitPair))
            return false;
        for (size_t k = 0; k < 5; ++k) {
            counterBlack[k] = counterDigitPair[2 * k];
            counterWhite[k] = counterDigitPair[2 * k + 1];
        }
        int bestMatch = 0;
        if (!decodeDigit(counterBlack, bestMatch))
            return false;
        resultString.push_back(static_cast<char>('0' + bestMatch));
        if (!decodeDigit(counterWhite, bestMatch))
            return false;
        resultString.push_back(static_cast<char>('0' + bestMatch));
        payloadStart += std::accumulate(counterDigitPair.begin(), counterDigitPair.end(), 0);
    }
    return true;
}

std::optional<PixelRange> ITFReader::decodeStart(const Common::BitArray& row)
{
    const int endStart = skipWhiteSpace(row);
    if (endStart < 0)
        return std::nullopt;
    const auto startPattern = findGuardPattern(row, endStart, START_PATTERN);
    if (!startPattern)
        return std::nullopt;
    // The guard is four narrow elements: their mean width is the narrow width of the symbol.
    narrowLineWidth_ = ((*startPattern)[1] - (*startPattern)[0]) >> 2;
    if (!validateQuietZone(row, (*startPattern)[0]))
        return std::nullopt;
    return startPattern;
}

bool ITFReader::validateQuietZone(const Common::BitArray& row, int startPattern) const
{
    // Ten narrow widths of white, or white up to the row edge when the symbol is closer.
    const int64_t quietCount = std::min<int64_t>(int64_t{narrowLineWidth_} * 10, startPattern);
    const int quiet = static_cast<int>(std::max<int64_t>(0, quietCount));
    return row.isRange(startPattern - quiet, startPattern, false);
}

int ITFReader::skipWhiteSpace(const Common::BitArray& row)
{
    const int endStart = row.getNextSet(0);
    return endStart == row.Size() ? -1 : endStart;
}

std::optional<PixelRange> ITFReader::decodeEnd(const Common::BitArray& row)
{
    // Search the end guard from the right on a mirrored copy; the caller's row stays as it is.
    reversed_ = row;
    reversed_.reverse();
    const int endStart = skipWhiteSpace(reversed_);
    if (endStart < 0)
        return std::nullopt;
    const auto endPattern = findGuardPattern(reversed_, endStart, END_PATTERN_REVERSED);
    if (!endPattern || !validateQuietZone(reversed_, (*endPattern)[0]))
        return std::nullopt;
    const int size = row.Size();
    return PixelRange{size - (*endPattern)[1], size - (*endPattern)[0]};
}

template <size_t L>
std::optional<PixelRange> ITFReader::findGuardPattern(const Common::BitArray& row, int rowOffset,
                                                      const std::array<int, L>& pattern)
{
    std::array<int, L> counters{};
    return findRunWindow(row, rowOffset, false, counters, [&](int, int) {
        return patternMatchVariance(counters, pattern, MAX_INDIVIDUAL_VARIANCE) < MAX_AVG_VARIANCE;
    });
}

bool ITFReader::decodeDigit(std::span<const int> counters, int& bestMatch)
{
    int bestVariance = MAX_AVG_VARIANCE; // worst variance we'll accept
    bestMatch = -1;
    for (size_t i = 0; i < PATTERNS.size(); ++i) {
        const int variance = patternMatchVariance(counters, PATTERNS[i], MAX_INDIVIDUAL_VARIANCE);
        if (variance < bestVariance) {
            bestVariance = variance;
            bestMatch = static_cast<int>(i);
        }
    }
    return bestMatch >= 0;
}

} // namespace Barvik::OneD
