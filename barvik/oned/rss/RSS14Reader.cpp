#include "barvik/oned/rss/RSS14Reader.h"

#include "barvik/oned/RunWindow.h"
#include "barvik/oned/rss/RSSUtils.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace Barvik::OneD::RSS {
namespace {

// The group tables of the RSS-14 characters, indexed by group.
constexpr std::array<int, 5> OUTSIDE_EVEN_TOTAL_SUBSET = {1, 10, 34, 70, 126};
constexpr std::array<int, 4> INSIDE_ODD_TOTAL_SUBSET = {4, 20, 48, 81};
constexpr std::array<int, 5> OUTSIDE_GSUM = {0, 161, 961, 2015, 2715};
constexpr std::array<int, 4> INSIDE_GSUM = {0, 336, 1036, 1516};
constexpr std::array<int, 5> OUTSIDE_ODD_WIDEST = {8, 6, 4, 3, 1};
constexpr std::array<int, 4> INSIDE_ODD_WIDEST = {2, 4, 6, 8};

constexpr std::array<std::array<int, 4>, 9> FINDER_PATTERNS = {{
    {3, 8, 2, 1}, {3, 5, 5, 1}, {3, 3, 7, 1}, {3, 1, 9, 1}, {2, 7, 4, 1},
    {2, 5, 6, 1}, {2, 3, 8, 1}, {1, 5, 7, 1}, {1, 3, 9, 1},
}};

// The right half's value is multiplied in, so a 13-digit item number is below 4537077 * 4537077;
// crafted halves can still go beyond 13 digits.
constexpr int64_t LEFT_WEIGHT = 4537077;
constexpr int64_t MAX_ITEM_VALUE = 10'000'000'000'000; // 10^13

// Horner in base 9 over the counts from the last to the first, and their sum.
void checksumAndSum(std::span<const int> counts, int& portion, int& sum)
{
    portion = 0;
    sum = 0;
    for (auto it = counts.rbegin(); it != counts.rend(); ++it) {
        portion = portion * 9 + *it;
        sum += *it;
    }
}

} // namespace

std::optional<Result> RSS14Reader::decodeRow(int rowNumber, const Common::BitArray& row, const DecodeSettings& settings)
{
    runs_.assign(row);
    return decodeRow(rowNumber, row, runs_, settings);
}

std::optional<Result> RSS14Reader::decodeRow(int rowNumber, const Common::BitArray& row, const RowRuns& runs,
                                             const DecodeSettings& settings)
{
    addOrTally(possibleLeftPairs_, decodePair(row, runs, false, rowNumber, settings));
    reversedRow_ = row;
    reversedRow_.reverse();
    reversedRuns_.assign(reversedRow_);
    addOrTally(possibleRightPairs_, decodePair(reversedRow_, reversedRuns_, true, rowNumber, settings));

    // Under poor light a row can misread a half the same way again and again, and the checksum
    // lets one such misread in 79 through; of the combinations that pass, the one whose halves
    // were seen most often is the reading.
    const Pair* bestLeft = nullptr;
    const Pair* bestRight = nullptr;
    for (const auto& left : possibleLeftPairs_) {
        if (left.Count <= 1)
            continue;
        for (const auto& right : possibleRightPairs_) {
            if (right.Count <= 1 || !checkChecksum(left, right))
                continue;
            if (!bestLeft || left.Count + right.Count > bestLeft->Count + bestRight->Count) {
                if (constructResult(left, right)) {
                    bestLeft = &left;
                    bestRight = &right;
                }
            }
        }
    }
    if (!bestLeft)
        return std::nullopt;
    return constructResult(*bestLeft, *bestRight);
}

void RSS14Reader::reset()
{
    possibleLeftPairs_.clear();
    possibleRightPairs_.clear();
}

void RSS14Reader::addOrTally(std::vector<Pair>& possiblePairs, const std::optional<Pair>& pair)
{
    if (!pair)
        return;
    const auto found = std::find_if(possiblePairs.begin(), possiblePairs.end(),
                                    [&](const Pair& other) { return other.Value == pair->Value; });
    if (found != possiblePairs.end())
        found->incrementCount();
    else
        possiblePairs.push_back(*pair);
}

std::optional<Result> RSS14Reader::constructResult(const Pair& leftPair, const Pair& rightPair)
{
    const int64_t symbolValue = LEFT_WEIGHT * leftPair.Value + rightPair.Value;
    // A value of 14 digits would make a 15-character item number that the checksum does not catch.
    if (symbolValue < 0 || symbolValue >= MAX_ITEM_VALUE)
        return std::nullopt;
    std::string text = std::to_string(symbolValue);
    text.insert(0, 13 - text.size(), '0');

    int checkDigit = 0;
    for (size_t i = 0; i < 13; ++i) {
        const int digit = text[i] - '0';
        checkDigit += (i & 1) == 0 ? 3 * digit : digit;
    }
    checkDigit = 10 - (checkDigit % 10);
    if (checkDigit == 10)
        checkDigit = 0;
    text.push_back(static_cast<char>('0' + checkDigit));

    ResultPoints points = leftPair.Finder.Points;
    points.insert(points.end(), rightPair.Finder.Points.begin(), rightPair.Finder.Points.end());
    return Result(std::move(text), std::nullopt, std::move(points), BarcodeFormat::RSS_14);
}

bool RSS14Reader::checkChecksum(const Pair& leftPair, const Pair& rightPair)
{
    const int checkValue = (leftPair.ChecksumPortion + 16 * rightPair.ChecksumPortion) % 79;
    int targetCheckValue = 9 * leftPair.Finder.Value + rightPair.Finder.Value;
    if (targetCheckValue > 72)
        --targetCheckValue;
    if (targetCheckValue > 8)
        --targetCheckValue;
    return checkValue == targetCheckValue;
}

std::optional<Pair> RSS14Reader::decodePair(const Common::BitArray& row, const RowRuns& runs, bool right,
                                            int rowNumber, const DecodeSettings& settings)
{
    finderSlackSeen_ = false;
    if (auto pair = decodePairWith(row, runs, right, rowNumber, settings, false))
        return pair;
    // Only where a window missed the finder test by its narrowest run alone.
    if (!finderSlackSeen_)
        return std::nullopt;
    return decodePairWith(row, runs, right, rowNumber, settings, true);
}

std::optional<Pair> RSS14Reader::decodePairWith(const Common::BitArray& row, const RowRuns& runs, bool right,
                                                int rowNumber, const DecodeSettings& settings, bool finderSlack)
{
    // The first finder-like window of the row is the reading; when it is not one (text, another
    // symbol or clutter in front of the symbol), the windows after it are tried.
    int offset = 0;
    for (int tries = 0; tries < MAX_FINDER_TRIES && offset < row.Size(); ++tries) {
        const auto startEnd = findFinderPattern(row, runs, right, offset, finderSlack);
        if (!startEnd)
            return std::nullopt;
        offset = (*startEnd)[0] + decodeFinderCounters_[0] + decodeFinderCounters_[1];
        if (auto pair = decodePairAt(row, right, rowNumber, *startEnd, settings))
            return pair;
    }
    return std::nullopt;
}

std::optional<Pair> RSS14Reader::decodePairAt(const Common::BitArray& row, bool right, int rowNumber,
                                              const PixelRange& startEnd, const DecodeSettings& settings)
{
    auto pattern = parseFoundFinderPattern(row, rowNumber, right, startEnd);
    if (!pattern)
        return std::nullopt;
    if (settings.resultPointCallback) {
        float center = static_cast<float>(startEnd[0] + startEnd[1]) / 2.0f;
        if (right)
            center = static_cast<float>(row.Size() - 1) - center;
        settings.reportPoint(ResultPoint(center, static_cast<float>(rowNumber)));
    }
    const auto outside = decodeDataCharacter(row, *pattern, true);
    if (!outside)
        return std::nullopt;
    const auto inside = decodeDataCharacter(row, *pattern, false);
    if (!inside)
        return std::nullopt;
    return Pair(1597 * outside->Value + inside->Value, outside->ChecksumPortion + 4 * inside->ChecksumPortion,
                std::move(*pattern));
}

std::optional<PixelRange> RSS14Reader::findFinderPattern(const Common::BitArray& row, const RowRuns& runs,
                                                         bool rightFinderPattern, int rowOffset, bool finderSlack)
{
    // The left half is searched from its first bar, the right half (in the mirrored row) from its
    // first space.
    return findRunWindow(runs, rowOffset, rightFinderPattern, decodeFinderCounters_, [&](int patternStart, int) {
        const FinderFit fit = finderFit(decodeFinderCounters_);
        // The second try decodes only the windows the first one passed over.
        if (finderSlack)
            return fit == FinderFit::WithSlack;
        if (fit == FinderFit::Strict)
            return true;
        if (fit == FinderFit::WithSlack && !finderSlackSeen_)
            finderSlackSeen_ = slackWindowParses(runLengthBefore(row, patternStart), FINDER_PATTERNS);
        return false;
    });
}

std::optional<FinderPattern> RSS14Reader::parseFoundFinderPattern(const Common::BitArray& row, int rowNumber,
                                                                   bool right, const PixelRange& startEnd)
{
    // The window holds elements 2 to 5; element 1 is the run before it.
    const bool firstIsBlack = row.get(startEnd[0]);
    int firstElementStart = startEnd[0] - 1;
    while (firstElementStart >= 0 && firstIsBlack != row.get(firstElementStart))
        --firstElementStart;
    ++firstElementStart;
    prependFinderCounter(startEnd[0] - firstElementStart);

    int value = 0;
    if (!parseFinderValue(decodeFinderCounters_, FINDER_PATTERNS, value))
        return std::nullopt;
    int start = firstElementStart;
    int end = startEnd[1];
    if (right) {
        start = row.Size() - 1 - start;
        end = row.Size() - 1 - end;
    }
    return FinderPattern(value, {firstElementStart, startEnd[1]}, start, end, rowNumber);
}

std::optional<DataCharacter> RSS14Reader::decodeDataCharacter(const Common::BitArray& row,
                                                              const FinderPattern& pattern, bool outsideChar)
{
    auto& counters = dataCharacterCounters_;
    counters.fill(0);
    if (outsideChar) {
        if (!recordPatternInReverse(row, pattern.StartEnd[0], counters))
            return std::nullopt;
    } else {
        if (!recordPattern(row, pattern.StartEnd[1] + 1, counters))
            return std::nullopt;
        std::reverse(counters.begin(), counters.end());
    }

    const int numModules = outsideChar ? 16 : 15;
    // The finder's 15 modules give the module size. A run merged across a glare spot, or cut short,
    // makes the character far wider or narrower than its modules, and its widths rounded to them
    // can still spell a character: a misread with the true half's checksum share one time in 79.
    const int expectedWidthTimes15 = numModules * (pattern.StartEnd[1] - pattern.StartEnd[0]);
    if (4 * std::abs(15 * count(counters) - expectedWidthTimes15) > expectedWidthTimes15)
        return std::nullopt;
    const float elementWidth = static_cast<float>(count(counters)) / static_cast<float>(numModules);
    if (!(elementWidth > 0.0f))
        return std::nullopt;
    roundDataCounters(elementWidth, true);
    if (!adjustOddEvenCounts(outsideChar, numModules))
        return std::nullopt;

    int oddChecksumPortion = 0;
    int oddSum = 0;
    int evenChecksumPortion = 0;
    int evenSum = 0;
    checksumAndSum(oddCounts_, oddChecksumPortion, oddSum);
    checksumAndSum(evenCounts_, evenChecksumPortion, evenSum);
    const int checksumPortion = oddChecksumPortion + 3 * evenChecksumPortion;

    if (outsideChar) {
        if ((oddSum & 1) != 0 || oddSum > 12 || oddSum < 4)
            return std::nullopt;
        const size_t group = static_cast<size_t>((12 - oddSum) / 2);
        const int oddWidest = OUTSIDE_ODD_WIDEST[group];
        const int evenWidest = 9 - oddWidest;
        // A set outside its group's widths takes the value of another character but not its
        // checksum share, and the first sighting of a value is the one the half keeps.
        if (!RSSUtils::isCountedWidthSet(oddCounts_, oddWidest, false) ||
            !RSSUtils::isCountedWidthSet(evenCounts_, evenWidest, true))
            return std::nullopt;
        const int vOdd = RSSUtils::getRSSvalue(oddCounts_, oddWidest, false);
        const int vEven = RSSUtils::getRSSvalue(evenCounts_, evenWidest, true);
        return DataCharacter{vOdd * OUTSIDE_EVEN_TOTAL_SUBSET[group] + vEven + OUTSIDE_GSUM[group], checksumPortion};
    }
    if ((evenSum & 1) != 0 || evenSum > 10 || evenSum < 4)
        return std::nullopt;
    const size_t group = static_cast<size_t>((10 - evenSum) / 2);
    const int oddWidest = INSIDE_ODD_WIDEST[group];
    const int evenWidest = 9 - oddWidest;
    if (!RSSUtils::isCountedWidthSet(oddCounts_, oddWidest, true) ||
        !RSSUtils::isCountedWidthSet(evenCounts_, evenWidest, false))
        return std::nullopt;
    const int vOdd = RSSUtils::getRSSvalue(oddCounts_, oddWidest, true);
    const int vEven = RSSUtils::getRSSvalue(evenCounts_, evenWidest, false);
    return DataCharacter{vEven * INSIDE_ODD_TOTAL_SUBSET[group] + vOdd + INSIDE_GSUM[group], checksumPortion};
}

bool RSS14Reader::adjustOddEvenCounts(bool outsideChar, int numModules)
{
    const int oddSum = count(oddCounts_);
    const int evenSum = count(evenCounts_);

    bool incrementOdd = false;
    bool decrementOdd = false;
    bool incrementEven = false;
    bool decrementEven = false;
    if (outsideChar) {
        decrementOdd = oddSum > 12;
        incrementOdd = oddSum < 4;
        decrementEven = evenSum > 12;
        incrementEven = evenSum < 4;
    } else {
        decrementOdd = oddSum > 11;
        incrementOdd = oddSum < 5;
        decrementEven = evenSum > 10;
        incrementEven = evenSum < 4;
    }

    const int mismatch = oddSum + evenSum - numModules;
    const bool oddParityBad = (oddSum & 1) == (outsideChar ? 1 : 0);
    const bool evenParityBad = (evenSum & 1) == 1;
    if (!resolveMismatch(mismatch, oddParityBad, evenParityBad, oddSum, evenSum, incrementOdd, decrementOdd,
                         incrementEven, decrementEven))
        return false;
    return applyCountAdjustments(incrementOdd, decrementOdd, incrementEven, decrementEven);
}

} // namespace Barvik::OneD::RSS
