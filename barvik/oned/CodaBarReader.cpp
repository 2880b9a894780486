#include "barvik/oned/CodaBarReader.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

namespace Barvik::OneD {
namespace {

// Character index of each 7-element narrow/wide pattern, -1 where none.
constexpr std::array<int8_t, 128> CHARACTER_OF_PATTERN = [] {
    std::array<int8_t, 128> table{};
    table.fill(-1);
    for (size_t i = 0; i < CodaBarReader::CHARACTER_ENCODINGS.size(); ++i)
        table[static_cast<size_t>(CodaBarReader::CHARACTER_ENCODINGS[i])] = static_cast<int8_t>(i);
    return table;
}();

} // namespace

std::optional<Result> CodaBarReader::decodeRow(int rowNumber, const Common::BitArray& row, const DecodeSettings& settings)
{
    runs_.assign(row);
    return decodeRow(rowNumber, row, runs_, settings);
}

std::optional<Result> CodaBarReader::decodeRow(int rowNumber, const Common::BitArray& /*row*/, const RowRuns& runs,
                                               const DecodeSettings& settings)
{
    if (!setCounters(runs))
        return std::nullopt;
    const int startOffset = findStartPattern();
    if (startOffset < 0)
        return std::nullopt;
    decodeRowResult_.clear();

    int nextStart = startOffset;
    do {
        const int charOffset = toNarrowWidePattern(nextStart);
        if (charOffset < 0)
            return std::nullopt;
        decodeRowResult_.push_back(static_cast<char>(charOffset));
        nextStart += 8;
        if (decodeRowResult_.size() > 1 && isStartEnd(charOffset))
            break;
    } while (nextStart < counterLength_);

    // The stop character needs white after it of half its width, unless the row ends there.
    const int trailingWhitespace = counters_[static_cast<size_t>(nextStart - 1)];
    int lastPatternSize = 0;
    for (int i = -8; i < -1; ++i)
        lastPatternSize += counters_[static_cast<size_t>(nextStart + i)];
    if (nextStart < counterLength_ && trailingWhitespace < lastPatternSize / 2)
        return std::nullopt;

    if (!validatePattern(startOffset))
        return std::nullopt;

    for (char& c : decodeRowResult_)
        c = ALPHABET_STRING[static_cast<size_t>(c)];
    const auto isStartEndChar = [](char c) {
        return std::find(STARTEND_ENCODING.begin(), STARTEND_ENCODING.end(), c) != STARTEND_ENCODING.end();
    };
    if (!isStartEndChar(decodeRowResult_.front()) || !isStartEndChar(decodeRowResult_.back()))
        return std::nullopt;
    // At least two characters between start and stop.
    if (static_cast<int>(decodeRowResult_.size()) <= MIN_CHARACTER_LENGTH)
        return std::nullopt;

    std::string text = settings.returnCodabarStartEnd ? decodeRowResult_ : decodeRowResult_.substr(1, decodeRowResult_.size() - 2);

    // Positions in the row: the run list starts at its first white pixel.
    int runningCount = runOrigin_;
    for (int i = 0; i < startOffset; ++i)
        runningCount += counters_[static_cast<size_t>(i)];
    const float left = static_cast<float>(runningCount);
    for (int i = startOffset; i < nextStart - 1; ++i)
        runningCount += counters_[static_cast<size_t>(i)];
    const float right = static_cast<float>(runningCount);

    return Result(std::move(text), std::nullopt, scanLineEnds(left, right, rowNumber, settings), BarcodeFormat::CODABAR);
}

bool CodaBarReader::validatePattern(int start) const
{
    // Categories: 0 narrow bar, 1 narrow space, 2 wide bar, 3 wide space.
    std::array<int64_t, 4> sizes{};
    std::array<int64_t, 4> counts{};
    const auto category = [](int pattern, int element) {
        return (element & 1) + ((pattern >> (6 - element)) & 1) * 2;
    };
    const int end = static_cast<int>(decodeRowResult_.size()) - 1;

    int pos = start;
    for (int i = 0; i <= end; ++i) {
        const int pattern = CHARACTER_ENCODINGS[static_cast<size_t>(decodeRowResult_[static_cast<size_t>(i)])];
        for (int j = 0; j < 7; ++j) {
            const int c = category(pattern, j);
            sizes[static_cast<size_t>(c)] += counters_[static_cast<size_t>(pos + j)];
            ++counts[static_cast<size_t>(c)];
        }
        pos += 8;
    }

    // Narrow elements may be anything up to the midpoint between the mean narrow and the mean wide
    // width; wide ones from there up to twice the mean wide width plus a little padding.
    std::array<int64_t, 4> maxes{};
    std::array<int64_t, 4> mins{};
    for (size_t i = 0; i < 2; ++i) {
        mins[i] = 0;
        mins[i + 2] = ((sizes[i] << INTEGER_MATH_SHIFT) / counts[i] +
                       (sizes[i + 2] << INTEGER_MATH_SHIFT) / counts[i + 2]) >> 1;
        maxes[i] = mins[i + 2];
        maxes[i + 2] = (sizes[i + 2] * MAX_ACCEPTABLE + PADDING) / counts[i + 2];
    }

    pos = start;
    for (int i = 0; i <= end; ++i) {
        const int pattern = CHARACTER_ENCODINGS[static_cast<size_t>(decodeRowResult_[static_cast<size_t>(i)])];
        for (int j = 0; j < 7; ++j) {
            const size_t c = static_cast<size_t>(category(pattern, j));
            const int64_t size = int64_t{counters_[static_cast<size_t>(pos + j)]} << INTEGER_MATH_SHIFT;
            if (size < mins[c] || size > maxes[c])
                return false;
        }
        pos += 8;
    }
    return true;
}

bool CodaBarReader::setCounters(const RowRuns& runs)
{
    counterLength_ = 0;
    const int firstWhite = runs.Count() > 0 && runs.IsBlack(0) ? 1 : 0;
    if (firstWhite >= runs.Count())
        return false;
    runOrigin_ = runs.Start(firstWhite);
    const size_t count = static_cast<size_t>(runs.Count() - firstWhite);
    if (counters_.size() < count)
        counters_.resize(std::max(count, 2 * counters_.size()));
    for (int i = firstWhite; i < runs.Count(); ++i)
        counters_[static_cast<size_t>(counterLength_++)] = runs.Length(i);
    return true;
}

int CodaBarReader::findStartPattern() const
{
    // A start character is seven runs, and a run must follow it.
    for (int i = 1; i + 7 < counterLength_; i += 2) {
        // Need white before the start character of at least half its width. Tested first: on a
        // busy row it rules out nearly every position, for less than the character costs.
        if (i != 1) {
            int patternSize = 0;
            for (int j = i; j < i + 7; ++j)
                patternSize += counters_[static_cast<size_t>(j)];
            if (counters_[static_cast<size_t>(i - 1)] < patternSize / 2)
                continue;
        }
        const int charOffset = toNarrowWidePattern(i);
        if (charOffset >= 0 && isStartEnd(charOffset))
            return i;
    }
    return -1;
}

int CodaBarReader::toNarrowWidePattern(int position) const
{
    const int end = position + 7;
    if (end >= counterLength_)
        return -1;

    int maxBar = 0;
    int minBar = 2147483647;
    for (int j = position; j < end; j += 2) {
        const int currentCounter = counters_[static_cast<size_t>(j)];
        minBar = std::min(minBar, currentCounter);
        maxBar = std::max(maxBar, currentCounter);
    }
    const int thresholdBar = (minBar + maxBar) / 2;

    int maxSpace = 0;
    int minSpace = 2147483647;
    for (int j = position + 1; j < end; j += 2) {
        const int currentCounter = counters_[static_cast<size_t>(j)];
        minSpace = std::min(minSpace, currentCounter);
        maxSpace = std::max(maxSpace, currentCounter);
    }
    const int thresholdSpace = (minSpace + maxSpace) / 2;

    const auto lookUp = [&](int spaceThreshold) {
        int pattern = 0;
        for (int i = 0; i < 7; ++i) {
            const int threshold = (i & 1) == 0 ? thresholdBar : spaceThreshold;
            pattern <<= 1;
            if (counters_[static_cast<size_t>(position + i)] > threshold)
                pattern |= 1;
        }
        return static_cast<int>(CHARACTER_OF_PATTERN[static_cast<size_t>(pattern)]);
    };
    const int character = lookUp(thresholdSpace);
    // The characters / : . + have only narrow spaces, and the midpoint of their widths splits
    // them as soon as one is a pixel wider. Every character has a wide bar, so when no space
    // reaches the bars' threshold all of them are narrow.
    if (character < 0 && maxSpace <= thresholdBar)
        return lookUp(maxSpace);
    return character;
}

} // namespace Barvik::OneD
