#include "barvik/oned/Code93Reader.h"

#include "barvik/oned/Code93EdgeDecoder.h"
#include "barvik/oned/FullAscii.h"
#include "barvik/oned/QuietZone.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

namespace Barvik::OneD {
namespace {

// The edge-to-edge reading can tell every character from every other.
constexpr bool edgeWidthsAreDistinct()
{
    const auto& encodings = Code93Reader::CHARACTER_ENCODINGS;
    for (size_t i = 0; i < encodings.size(); ++i)
        for (size_t j = i + 1; j < encodings.size(); ++j)
            if (Code93Edges::edgeWidths(encodings[i]) == Code93Edges::edgeWidths(encodings[j]))
                return false;
    return true;
}
static_assert(edgeWidthsAreDistinct());

} // namespace

std::optional<PixelRange> Code93Reader::findAsteriskPattern(const Common::BitArray& row, const RowRuns& runs,
                                                            int rowOffset, bool byEdges)
{
    return findRunWindow(runs, rowOffset, false, counters_, [&](int patternStart, int patternEnd) {
        // Most windows fail here: the asterisk's fifth run is 4 of its 9 modules, so after the
        // rounding of toPattern it holds at least 3.5 / 9 of the width.
        const int64_t sum = std::accumulate(counters_.begin(), counters_.end(), int64_t{0});
        if (18 * int64_t{counters_[4]} < 7 * sum)
            return false;
        if (byEdges) {
            const int quiet = edgePassQuietZone(patternStart, patternEnd);
            return Code93Edges::nearEdges(counters_, ASTERISK_ENCODING) &&
                   hasQuietZoneBefore(row, patternStart, quiet, quiet) &&
                   Code93Edges::decodeByEdges(counters_, CHARACTER_ENCODINGS) == ASTERISK_INDEX;
        }
        return toPattern(counters_) == ASTERISK_ENCODING;
    });
}

int Code93Reader::edgePassQuietZone(int asteriskStart, int asteriskEnd)
{
    // Five modules: cluttered labels are often trimmed closer than the ten the standard asks for,
    // and noise inside other symbols has not even that.
    return EDGE_PASS_QUIET_ZONE * (asteriskEnd - asteriskStart) / 9;
}

int Code93Reader::toPattern(std::span<const int> counters)
{
    int64_t sum = 0;
    for (int counter : counters)
        sum += counter;
    if (sum <= 0)
        return -1;
    int pattern = 0;
    for (size_t i = 0; i < counters.size(); ++i) {
        // The run's width in modules (of 9 per character), rounded: with 8 fraction bits,
        // scaled = floor(256 * 9 * run / sum) and modules = floor((scaled + 128) / 256), which is
        // exactly floor((18 * run + sum) / (2 * sum)). Counting thresholds avoids the division.
        const int64_t numerator = 18 * int64_t{counters[i]} + sum;
        const int64_t denominator = 2 * sum;
        if (numerator < denominator || numerator >= 5 * denominator)
            return -1; // outside 1-4 modules
        const int modules = 1 + (numerator >= 2 * denominator) + (numerator >= 3 * denominator) +
                            (numerator >= 4 * denominator);
        if ((i & 1) == 0) {
            for (int64_t j = 0; j < modules; ++j)
                pattern = (pattern << 1) | 1;
        } else {
            pattern <<= modules;
        }
    }
    return pattern;
}

bool Code93Reader::patternToChar(int pattern, char& c)
{
    const auto found = std::find(CHARACTER_ENCODINGS.begin(), CHARACTER_ENCODINGS.end(), pattern);
    if (found == CHARACTER_ENCODINGS.end())
        return false;
    c = ALPHABET_STRING[static_cast<size_t>(found - CHARACTER_ENCODINGS.begin())];
    return true;
}

std::optional<std::string> Code93Reader::decodeExtended(std::string_view encoded)
{
    // The four shift characters are read as 'a' ($), 'b' (%), 'c' (/) and 'd' (+).
    return decodeFullAscii(encoded, {'a', 'b', 'c', 'd'});
}

bool Code93Reader::checkOneChecksum(std::string_view result, int checkPosition, int weightMax)
{
    int weight = 1;
    int total = 0;
    for (int i = checkPosition - 1; i >= 0; --i) {
        const size_t value = ALPHABET_STRING.find(result[static_cast<size_t>(i)]);
        if (value == std::string_view::npos)
            return false;
        total += weight * static_cast<int>(value);
        if (++weight > weightMax)
            weight = 1;
        total %= 47; // bounded however long the symbol
    }
    return result[static_cast<size_t>(checkPosition)] == ALPHABET_STRING[static_cast<size_t>(total % 47)];
}

bool Code93Reader::checkChecksums(std::string_view result)
{
    const int length = static_cast<int>(result.size());
    if (length < 2)
        return false;
    return checkOneChecksum(result, length - 2, 20) && checkOneChecksum(result, length - 1, 15);
}

std::optional<Result> Code93Reader::decodeRow(int rowNumber, const Common::BitArray& row, const DecodeSettings& settings)
{
    runs_.assign(row);
    return decodeRow(rowNumber, row, runs_, settings);
}

std::optional<Result> Code93Reader::decodeRow(int rowNumber, const Common::BitArray& row, const RowRuns& runs,
                                              const DecodeSettings& settings)
{
    // The first start character of the row is the reading; when nothing reads from it (it was
    // text or clutter in front of the symbol), the ones after it are tried. Then, for small and
    // blurred symbols whose single runs round wrongly, all of it again reading characters by their
    // edge-to-edge widths (by their runs where those fit no character); the check characters
    // guard both.
    for (const bool byEdges : {false, true}) {
        int offset = 0;
        for (int tries = 0; tries < MAX_START_TRIES && offset < row.Size(); ++tries) {
            const auto start = findAsteriskPattern(row, runs, offset, byEdges);
            if (!start)
                break;
            if (auto result = decodeFrom(*start, rowNumber, row, settings, byEdges))
                return result;
            offset = row.getNextSet(row.getNextUnset((*start)[0]));
        }
    }
    return std::nullopt;
}

std::optional<Result> Code93Reader::decodeFrom(const PixelRange& start, int rowNumber, const Common::BitArray& row,
                                               const DecodeSettings& settings, bool byEdges)
{
    decodeRowResult_.clear();

    int nextStart = row.getNextSet(start[1]);
    const int end = row.Size();
    int lastStart = nextStart;
    int lastPatternSize = 0;
    char decodedChar = 0;
    do {
        if (!recordPattern(row, nextStart, counters_))
            return std::nullopt;
        // The second pass trusts the edge-to-edge widths first: spread bars can round to another
        // valid character.
        const int index = byEdges ? Code93Edges::decodeByEdges(counters_, CHARACTER_ENCODINGS) : -1;
        if (index >= 0) {
            decodedChar = ALPHABET_STRING[static_cast<size_t>(index)];
        } else {
            const int pattern = toPattern(counters_);
            if (pattern < 0 || !patternToChar(pattern, decodedChar))
                return std::nullopt;
        }
        decodeRowResult_.push_back(decodedChar);
        lastStart = nextStart;
        lastPatternSize = std::accumulate(counters_.begin(), counters_.end(), 0);
        nextStart = row.getNextSet(nextStart + lastPatternSize);
    } while (decodedChar != '*');
    decodeRowResult_.pop_back();

    // The stop character is followed by a termination bar.
    if (nextStart == end || !row.get(nextStart))
        return std::nullopt;
    // The looser second pass also wants white on both sides (see edgePassQuietZone).
    if (byEdges) {
        const int quiet = edgePassQuietZone(start[0], start[1]);
        if (!hasQuietZoneAfter(row, row.getNextUnset(nextStart), quiet, quiet))
            return std::nullopt;
    }

    if (decodeRowResult_.size() < 2)
        return std::nullopt;
    if (!checkChecksums(decodeRowResult_))
        return std::nullopt;
    decodeRowResult_.resize(decodeRowResult_.size() - 2);

    auto text = decodeExtended(decodeRowResult_);
    if (!text)
        return std::nullopt;

    const float left = static_cast<float>(start[0] + start[1]) / 2.0f;
    const float right = static_cast<float>(lastStart) + static_cast<float>(lastPatternSize) / 2.0f;
    return Result(std::move(text), std::nullopt, scanLineEnds(left, right, rowNumber, settings), BarcodeFormat::CODE_93);
}

} // namespace Barvik::OneD
