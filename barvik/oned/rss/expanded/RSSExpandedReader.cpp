#include "barvik/oned/rss/expanded/RSSExpandedReader.h"

#include "barvik/oned/rss/RSSUtils.h"
#include "barvik/oned/rss/expanded/BitArrayBuilder.h"
#include "barvik/oned/rss/expanded/RSSExpandedResultMetadata.h"
#include "barvik/oned/rss/expanded/decoders/AbstractExpandedDecoder.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Barvik::OneD::RSS::Expanded {
namespace {

constexpr std::array<int, 5> SYMBOL_WIDEST = {7, 5, 4, 3, 1};
constexpr std::array<int, 5> EVEN_TOTAL_SUBSET = {4, 20, 52, 104, 204};
constexpr std::array<int, 5> GSUM = {0, 348, 1388, 2948, 3988};

constexpr std::array<std::array<int, 4>, 6> FINDER_PATTERNS = {{
    {1, 8, 4, 1}, // A
    {3, 6, 4, 1}, // B
    {3, 4, 6, 1}, // C
    {3, 2, 8, 1}, // D
    {2, 6, 5, 1}, // E
    {2, 2, 9, 1}, // F
}};

// Checksum weight of character element c in weight row r: 3^(8r + c) mod 211.
constexpr std::array<std::array<int, 8>, 23> WEIGHTS = [] {
    std::array<std::array<int, 8>, 23> weights{};
    int weight = 1;
    for (auto& row : weights)
        for (int& entry : row) {
            entry = weight;
            weight = weight * 3 % 211;
        }
    return weights;
}();
static_assert(WEIGHTS[0][7] == 77 && WEIGHTS[22][0] == 45 && WEIGHTS[22][7] == 89);

enum : int { A, B, C, D, E, F };
// The finder sequences of symbols of 2 to 11 pairs.
constexpr std::array<std::array<int, 11>, 10> FINDER_PATTERN_SEQUENCES = {{
    {A, A},
    {A, B, B},
    {A, C, B, D},
    {A, E, B, D, C},
    {A, E, B, D, D, F},
    {A, E, B, D, E, F, F},
    {A, A, B, B, C, C, D, D},
    {A, A, B, B, C, C, D, E, E},
    {A, A, B, B, C, C, D, E, F, F},
    {A, A, B, B, C, D, D, E, E, F, F},
}};

// The largest value a 12-bit data character can carry.
constexpr int MAX_CHARACTER_VALUE = 4095;

bool containsAll(const std::vector<ExpandedPair>& haystack, std::span<const ExpandedPair> needles)
{
    return std::all_of(needles.begin(), needles.end(), [&](const ExpandedPair& pair) {
        return std::find(haystack.begin(), haystack.end(), pair) != haystack.end();
    });
}

} // namespace

std::optional<Result> RSSExpandedReader::decodeRow(int rowNumber, const Common::BitArray& row,
                                                   const DecodeSettings& settings)
{
    runs_.assign(row);
    return decodeRow(rowNumber, row, runs_, settings);
}

std::optional<Result> RSSExpandedReader::decodeRow(int rowNumber, const Common::BitArray& row, const RowRuns& runs,
                                                   const DecodeSettings&)
{
    rowRuns_ = &runs;
    finderSlack_ = false;
    finderSlackSeen_ = false;
    if (auto result = decodeRowPairs(rowNumber, row))
        return result;
    // Only where a window missed the finder test by its narrowest run alone.
    if (!finderSlackSeen_)
        return std::nullopt;
    finderSlack_ = true;
    return decodeRowPairs(rowNumber, row);
}

std::optional<Result> RSSExpandedReader::decodeRowPairs(int rowNumber, const Common::BitArray& row)
{
    // A row of a stacked symbol may begin with an even-numbered pair.
    for (const bool fromEven : {false, true}) {
        pairs_.clear();
        startFromEven_ = fromEven;
        if (decodeRow2pairs(rowNumber, row))
            return constructResult(pairs_);
    }
    return std::nullopt;
}

void RSSExpandedReader::reset()
{
    pairs_.clear();
    rows_.clear();
    failedSearchSerials_.clear();
    haveFailedSearch_ = false;
    sightings_.clear();
    confirmationsChanged_ = false;
    heldAssemblies_.clear();
}

uint64_t RSSExpandedReader::sightingKey(const ExpandedPair& pair)
{
    const auto rightValue = static_cast<uint64_t>(pair.RightChar ? pair.RightChar->Value + 1 : 0);
    return (static_cast<uint64_t>(static_cast<uint32_t>(pair.LeftChar.Value)) << 32) | (rightValue << 8) |
           static_cast<uint64_t>(pair.Finder.Value);
}

void RSSExpandedReader::recordSightings(int rowNumber)
{
    for (const auto& pair : pairs_) {
        const auto [entry, added] = sightings_.try_emplace(sightingKey(pair), Sighting{rowNumber, false});
        // Another pass over the same row (or the row mirrored) reads the same pixels again.
        if (added || entry->second.confirmed || entry->second.firstRow == rowNumber)
            continue;
        entry->second.confirmed = true;
        confirmationsChanged_ = true;
    }
}

bool RSSExpandedReader::allPairsConfirmed(std::span<const ExpandedPair> pairs) const
{
    return std::all_of(pairs.begin(), pairs.end(), [&](const ExpandedPair& pair) {
        const auto found = sightings_.find(sightingKey(pair));
        return found != sightings_.end() && found->second.confirmed;
    });
}

void RSSExpandedReader::holdUntilConfirmed()
{
    if (heldAssemblies_.size() < MAX_HELD_ASSEMBLIES &&
        std::find(heldAssemblies_.begin(), heldAssemblies_.end(), pairs_) == heldAssemblies_.end())
        heldAssemblies_.push_back(pairs_);
}

bool RSSExpandedReader::takeConfirmedAssembly()
{
    const auto confirmed = std::find_if(heldAssemblies_.begin(), heldAssemblies_.end(),
                                        [&](const std::vector<ExpandedPair>& held) { return allPairsConfirmed(held); });
    if (confirmed == heldAssemblies_.end())
        return false;
    pairs_ = std::move(*confirmed);
    heldAssemblies_.erase(confirmed);
    return true;
}

bool RSSExpandedReader::decodeRow2pairs(int rowNumber, const Common::BitArray& row)
{
    while (auto next = retrieveNextPair(row, rowNumber))
        pairs_.push_back(std::move(*next));
    if (pairs_.empty())
        return false;
    // The checksum has 211 values, and the search below tries many combinations of stored rows:
    // on busy images some pass by chance. A symbol also has the complete finder sequence of its
    // length, which such chance combinations rarely have.
    if (checkChecksum(pairs_) && isCompleteSequence(pairs_))
        return true;
    recordSightings(rowNumber);
    // The rows of an assembly held for want of confirmation may have been replaced since.
    if (confirmationsChanged_ && takeConfirmedAssembly())
        return true;

    const bool hadRows = !rows_.empty();
    const std::vector<ExpandedPair> rowPairs = pairs_;
    const bool rowStartsWithEvenPair = startFromEven_;
    storeRow(rowNumber);
    return hadRows && (checkRows() || joinOverlappingRows(rowPairs, rowStartsWithEvenPair));
}

bool RSSExpandedReader::joinOverlappingRows(const std::vector<ExpandedPair>& rowPairs, bool startsWithEvenPair)
{
    // A long symbol turned a little is crossed whole by no row: one row reads its start, another
    // its end, and their pairs overlap. Rows that share at least one pair where both put it (the
    // same characters and finder, at positions of the same parity) are joined, once at each end.
    std::vector<ExpandedPair> joined = rowPairs;
    bool joinedStartsWithEvenPair = startsWithEvenPair;
    bool extended = false;
    for (const bool atStart : {true, false}) {
        for (const auto& stored : rows_) {
            const auto& other = stored.Pairs;
            // The longest overlap of `other` before (atStart) or after the joined pairs.
            const auto& first = atStart ? other : joined;
            const auto& second = atStart ? joined : other;
            const size_t maxOverlap = std::min(first.size(), second.size()) - (first.size() == second.size() ? 1 : 0);
            for (size_t overlap = maxOverlap; overlap >= 1; --overlap) {
                const size_t offset = first.size() - overlap; // where `second` begins within `first`
                const bool firstStartsEven = atStart ? stored.StartsWithEvenPair : joinedStartsWithEvenPair;
                const bool secondStartsEven = atStart ? joinedStartsWithEvenPair : stored.StartsWithEvenPair;
                if (secondStartsEven != (firstStartsEven != (offset % 2 == 1)))
                    continue;
                if (!std::equal(second.begin(), second.begin() + static_cast<long>(overlap),
                                first.begin() + static_cast<long>(offset)))
                    continue;
                std::vector<ExpandedPair> merged(first.begin(), first.end());
                merged.insert(merged.end(), second.begin() + static_cast<long>(overlap), second.end());
                if (merged.size() > static_cast<size_t>(MAX_PAIRS) || merged.size() <= joined.size())
                    break;
                joined = std::move(merged);
                joinedStartsWithEvenPair = firstStartsEven;
                extended = true;
                break;
            }
        }
    }
    if (!extended || joinedStartsWithEvenPair || !isCompleteSequence(joined) || !checkChecksum(joined) ||
        !allPairsConfirmed(joined))
        return false;
    pairs_ = std::move(joined);
    return true;
}

std::optional<ExpandedPair> RSSExpandedReader::retrieveNextPair(const Common::BitArray& row, int rowNumber)
{
    const bool isOddPattern = (pairs_.size() % 2 == 0) != startFromEven_;

    std::optional<FinderPattern> pattern;
    int forcedOffset = -1;
    do {
        if (!findNextPair(row, forcedOffset))
            return std::nullopt;
        pattern = parseFoundFinderPattern(row, rowNumber, isOddPattern);
        if (!pattern)
            forcedOffset = getNextSecondBar(row, startEnd_[0]);
    } while (!pattern);

    const auto leftChar = decodeDataCharacter(row, *pattern, isOddPattern, true);
    if (!leftChar)
        return std::nullopt;
    if (!pairs_.empty() && pairs_.back().MustBeLast())
        return std::nullopt;
    const auto rightChar = decodeDataCharacter(row, *pattern, isOddPattern, false);
    return ExpandedPair{true, *leftChar, rightChar, std::move(*pattern)};
}

bool RSSExpandedReader::findNextPair(const Common::BitArray& row, int forcedOffset)
{
    int rowOffset = 0;
    if (forcedOffset >= 0)
        rowOffset = forcedOffset;
    else if (!pairs_.empty())
        rowOffset = pairs_.back().Finder.StartEnd[1];
    const bool searchingEvenPair = (pairs_.size() % 2 != 0) != startFromEven_;

    auto& counters = decodeFinderCounters_;
    const auto found = findRunWindow(*rowRuns_, rowOffset, false, counters, [&](int patternStart, int patternEnd) {
        // Even pairs carry the finder mirrored.
        if (searchingEvenPair)
            std::reverse(counters.begin(), counters.end());
        const FinderFit fit = finderFit(decodeFinderCounters_);
        if (fit == FinderFit::Strict || (finderSlack_ && fit == FinderFit::WithSlack))
            return true;
        if (!finderSlack_ && !finderSlackSeen_ && fit == FinderFit::WithSlack) {
            // Element 1 lies before the window (odd pairs) or after it (even pairs, mirrored).
            const int firstCounter = searchingEvenPair ? row.getNextUnset(patternEnd) - patternEnd
                                                       : runLengthBefore(row, patternStart);
            finderSlackSeen_ = slackWindowParses(firstCounter, FINDER_PATTERNS);
        }
        if (searchingEvenPair)
            std::reverse(counters.begin(), counters.end());
        return false;
    });
    if (!found)
        return false;
    startEnd_ = *found;
    return true;
}

std::optional<FinderPattern> RSSExpandedReader::parseFoundFinderPattern(const Common::BitArray& row, int rowNumber,
                                                                        bool oddPattern)
{
    // The window holds elements 2 to 5; element 1 lies before it (odd pairs) or after it (even
    // pairs, mirrored).
    int firstCounter = 0;
    int start = 0;
    int end = 0;
    if (oddPattern) {
        int firstElementStart = startEnd_[0] - 1;
        while (firstElementStart >= 0 && !row.get(firstElementStart))
            --firstElementStart;
        ++firstElementStart;
        firstCounter = startEnd_[0] - firstElementStart;
        start = firstElementStart;
        end = startEnd_[1];
    } else {
        start = startEnd_[0];
        end = row.getNextUnset(startEnd_[1] + 1);
        firstCounter = end - startEnd_[1];
    }
    prependFinderCounter(firstCounter);

    int value = 0;
    if (!parseFinderValue(decodeFinderCounters_, FINDER_PATTERNS, value))
        return std::nullopt;
    return FinderPattern(value, {start, end}, start, end, rowNumber);
}

std::optional<DataCharacter> RSSExpandedReader::decodeDataCharacter(const Common::BitArray& row,
                                                                    const FinderPattern& pattern, bool isOddPattern,
                                                                    bool leftChar)
{
    auto& counters = dataCharacterCounters_;
    counters.fill(0);
    if (leftChar) {
        if (!recordPatternInReverse(row, pattern.StartEnd[0], counters))
            return std::nullopt;
    } else {
        if (!recordPattern(row, pattern.StartEnd[1], counters))
            return std::nullopt;
        std::reverse(counters.begin(), counters.end());
    }

    constexpr int NUM_MODULES = 17;
    const float elementWidth = static_cast<float>(count(counters)) / static_cast<float>(NUM_MODULES);
    // The finder is 15 modules wide: a character of another scale belongs to something else.
    const float expectedElementWidth = static_cast<float>(pattern.StartEnd[1] - pattern.StartEnd[0]) / 15.0f;
    if (!(expectedElementWidth > 0.0f) || std::abs(elementWidth - expectedElementWidth) / expectedElementWidth > 0.3f)
        return std::nullopt;
    if (!roundDataCounters(elementWidth, false) || !adjustOddEvenCounts(NUM_MODULES))
        return std::nullopt;

    // The first character of the symbol (left of finder A in an odd pair) is the check character
    // and carries no checksum weight.
    const bool isA1Left = pattern.Value == 0 && isOddPattern && leftChar;
    const int weightRowNumber = 4 * pattern.Value + (isOddPattern ? 0 : 2) + (leftChar ? 0 : 1) - 1;
    int oddSum = 0;
    int checksumPortion = 0;
    for (int i = static_cast<int>(oddCounts_.size()) - 1; i >= 0; --i) {
        const auto index = static_cast<size_t>(i);
        oddSum += oddCounts_[index];
        if (!isA1Left) {
            checksumPortion += oddCounts_[index] * WEIGHTS[static_cast<size_t>(weightRowNumber)][2 * index];
            checksumPortion += evenCounts_[index] * WEIGHTS[static_cast<size_t>(weightRowNumber)][2 * index + 1];
        }
    }

    if ((oddSum & 1) != 0 || oddSum > 13 || oddSum < 4)
        return std::nullopt;
    const size_t group = static_cast<size_t>((13 - oddSum) / 2);
    const int oddWidest = SYMBOL_WIDEST[group];
    const int evenWidest = 9 - oddWidest;
    const int vOdd = RSSUtils::getRSSvalue(oddCounts_, oddWidest, true);
    const int vEven = RSSUtils::getRSSvalue(evenCounts_, evenWidest, false);
    return DataCharacter{vOdd * EVEN_TOTAL_SUBSET[group] + vEven + GSUM[group], checksumPortion};
}

bool RSSExpandedReader::adjustOddEvenCounts(int numModules)
{
    const int oddSum = count(oddCounts_);
    const int evenSum = count(evenCounts_);
    bool incrementOdd = oddSum < 4;
    bool decrementOdd = oddSum > 13;
    bool incrementEven = evenSum < 4;
    bool decrementEven = evenSum > 13;

    const int mismatch = oddSum + evenSum - numModules;
    const bool oddParityBad = (oddSum & 1) == 1;
    const bool evenParityBad = (evenSum & 1) == 0;
    if (!resolveMismatch(mismatch, oddParityBad, evenParityBad, oddSum, evenSum, incrementOdd, decrementOdd,
                         incrementEven, decrementEven))
        return false;
    return applyCountAdjustments(incrementOdd, decrementOdd, incrementEven, decrementEven);
}

int RSSExpandedReader::getNextSecondBar(const Common::BitArray& row, int initialPos)
{
    if (row.get(initialPos))
        return row.getNextSet(row.getNextUnset(initialPos));
    return row.getNextUnset(row.getNextSet(initialPos));
}

bool RSSExpandedReader::checkChecksum(std::span<const ExpandedPair> pairs)
{
    if (pairs.empty() || !pairs[0].RightChar)
        return false;
    const DataCharacter& checkCharacter = pairs[0].LeftChar;
    int checksum = pairs[0].RightChar->ChecksumPortion;
    int s = 2;
    for (size_t i = 1; i < pairs.size(); ++i) {
        checksum += pairs[i].LeftChar.ChecksumPortion;
        ++s;
        if (pairs[i].RightChar) {
            checksum += pairs[i].RightChar->ChecksumPortion;
            ++s;
        }
    }
    checksum %= 211;
    return 211 * (s - 4) + checksum == checkCharacter.Value;
}

bool RSSExpandedReader::isValidSequence(std::span<const ExpandedPair> pairs)
{
    for (size_t length = 2; length <= FINDER_PATTERN_SEQUENCES.size() + 1; ++length) {
        if (pairs.size() > length)
            continue;
        const auto& sequence = FINDER_PATTERN_SEQUENCES[length - 2];
        bool matches = true;
        for (size_t j = 0; j < pairs.size() && matches; ++j)
            matches = pairs[j].Finder.Value == sequence[j];
        if (matches)
            return true;
    }
    return false;
}

bool RSSExpandedReader::isCompleteSequence(std::span<const ExpandedPair> pairs)
{
    if (pairs.size() < 2 || pairs.size() > FINDER_PATTERN_SEQUENCES.size() + 1)
        return false;
    const auto& sequence = FINDER_PATTERN_SEQUENCES[pairs.size() - 2];
    for (size_t j = 0; j < pairs.size(); ++j)
        if (pairs[j].Finder.Value != sequence[j])
            return false;
    return true;
}

void RSSExpandedReader::storeRow(int rowNumber)
{
    // A row whose pairs all appear in one stored row (a repeat of it, or part of it) adds nothing.
    for (const auto& stored : rows_)
        if (containsAll(stored.Pairs, pairs_))
            return;

    const auto insertAt = std::find_if(rows_.begin(), rows_.end(),
                                       [&](const ExpandedRow& stored) { return stored.RowNumber > rowNumber; });
    rows_.insert(insertAt, ExpandedRow{pairs_, rowNumber, nextSerial_++, startFromEven_});

    // Stored rows that are part of the new one are dropped.
    std::erase_if(rows_, [&](const ExpandedRow& stored) {
        return stored.Pairs.size() != pairs_.size() && containsAll(pairs_, stored.Pairs);
    });
}

bool RSSExpandedReader::checkRows()
{
    if (rows_.size() > MAX_STORED_ROWS) {
        rows_.clear();
        return false;
    }

    // The search depends only on the stored rows, and it already failed on the rows of the last
    // search: skip it when they are unchanged, and when one row was added, try only the sequences
    // that contain it. Sequences without it were all tried (and failed) before.
    std::vector<unsigned> serials;
    serials.reserve(rows_.size());
    for (const auto& stored : rows_)
        serials.push_back(stored.Serial);
    int addedRow = -1;
    // A pair seen again may complete a sequence among rows already searched.
    if (confirmationsChanged_) {
        haveFailedSearch_ = false;
        confirmationsChanged_ = false;
    }
    if (haveFailedSearch_) {
        if (serials == failedSearchSerials_)
            return false;
        if (serials.size() == failedSearchSerials_.size() + 1) {
            const auto mismatch = std::mismatch(failedSearchSerials_.begin(), failedSearchSerials_.end(), serials.begin());
            const auto position = static_cast<size_t>(mismatch.second - serials.begin());
            if (std::equal(mismatch.first, failedSearchSerials_.end(), serials.begin() + static_cast<long>(position) + 1))
                addedRow = static_cast<int>(position);
        }
    }

    std::vector<size_t> order(rows_.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    for (const bool reverse : {false, true}) {
        int required = addedRow;
        if (reverse) {
            std::reverse(order.begin(), order.end());
            if (addedRow >= 0)
                required = static_cast<int>(order.size()) - 1 - addedRow;
        }
        pairs_.clear();
        if (searchRows(order, 0, required, false)) {
            haveFailedSearch_ = false;
            return true;
        }
    }
    failedSearchSerials_ = std::move(serials);
    haveFailedSearch_ = true;
    return false;
}

bool RSSExpandedReader::searchRows(std::span<const size_t> order, size_t start, int requiredPosition,
                                   bool haveRequired)
{
    for (size_t i = start; i < order.size(); ++i) {
        // Past the required row without taking it: no later sequence can contain it.
        if (requiredPosition >= 0 && !haveRequired && static_cast<int>(i) > requiredPosition)
            return false;
        const size_t prefixSize = pairs_.size();
        // Even-numbered pairs carry their finder mirrored: a row read from an even pair goes at an
        // odd position (counted from 0), and the reverse. A row read backwards (a stacked row seen
        // from the other side) reads as pairs of the other parity with their characters swapped.
        if (rows_[order[i]].StartsWithEvenPair != (prefixSize % 2 == 1))
            continue;
        const auto& rowPairs = rows_[order[i]].Pairs;
        pairs_.insert(pairs_.end(), rowPairs.begin(), rowPairs.end());
        const bool hasRequired = haveRequired || static_cast<int>(i) == requiredPosition;
        if (isValidSequence(pairs_)) {
            if ((requiredPosition < 0 || hasRequired) && checkChecksum(pairs_) && isCompleteSequence(pairs_)) {
                if (allPairsConfirmed(pairs_))
                    return true;
                holdUntilConfirmed();
            }
            if (searchRows(order, i + 1, requiredPosition, hasRequired))
                return true;
        }
        pairs_.erase(pairs_.begin() + static_cast<long>(prefixSize), pairs_.end());
    }
    return false;
}

std::optional<Result> RSSExpandedReader::constructResult(std::span<const ExpandedPair> pairs)
{
    if (pairs.empty() || !pairs[0].RightChar)
        return std::nullopt;
    // Miscounted modules can make a character value no 12-bit character has.
    for (const auto& pair : pairs)
        if (pair.LeftChar.Value > MAX_CHARACTER_VALUE || (pair.RightChar && pair.RightChar->Value > MAX_CHARACTER_VALUE))
            return std::nullopt;

    const Common::BitArray binary = BitArrayBuilder::buildBitArray(pairs);
    const auto decoder = Decoders::AbstractExpandedDecoder::createDecoder(binary);
    if (!decoder)
        return std::nullopt;
    auto elementString = decoder->parseInformation();
    if (!elementString)
        return std::nullopt;

    ResultPoints points = pairs.front().Finder.Points;
    points.insert(points.end(), pairs.back().Finder.Points.begin(), pairs.back().Finder.Points.end());
    Result result(elementString->Text(), std::nullopt, std::move(points), BarcodeFormat::RSS_EXPANDED);
    result.putMetadata(ResultMetadataType::RSS_EXPANDED_EXTRA_METADATA,
                       std::make_shared<const RSSExpandedResultMetadata>(elementString->Fields()));
    return result;
}

} // namespace Barvik::OneD::RSS::Expanded
