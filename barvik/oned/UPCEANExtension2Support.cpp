#include "barvik/oned/UPCEANExtension2Support.h"

#include "barvik/oned/UPCEANExtensionSupport.h"
#include "barvik/oned/UPCEANReader.h"

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <numeric>

namespace Barvik::OneD {
namespace {

// Variances in the row readers' 8-bit fixed point (a share of the digit's width, times 256).
// A digit whose widths lie between two patterns: blur pulls a narrow bar halfway to the next
// width the same way on every row, and the parity check lets one such misread in four through.
constexpr int MIN_DIGIT_MARGIN = 8;
// Closely fitting digits: within a tenth of the digit's width of their pattern, more than a fifth
// from any other.
constexpr int CLOSE_VARIANCE = 26;
constexpr int OTHER_VARIANCE = 51;

struct DigitFit {
    int64_t best = OneDReader::NO_MATCH;
    int64_t second = OneDReader::NO_MATCH;
};

DigitFit digitFit(std::span<const int> counters)
{
    DigitFit fit;
    for (const auto& pattern : UPCEANReader::L_AND_G_PATTERNS) {
        const int64_t variance =
            OneDReader::patternMatchVariance(counters, pattern, UPCEANReader::MAX_INDIVIDUAL_VARIANCE);
        if (variance < fit.best) {
            fit.second = fit.best;
            fit.best = variance;
        } else if (variance < fit.second) {
            fit.second = variance;
        }
    }
    return fit;
}

// Records the two digits from `x`, just after the start guard, and passes each one's widths and
// fit to `accept`; false when a digit cannot be recorded or is not accepted.
template <typename Accept>
bool eachDigit(const Common::BitArray& row, int x, std::array<int, 4>& counters, Accept&& accept)
{
    for (int digit = 0; digit < 2; ++digit) {
        if (!OneDReader::recordPattern(row, x, counters) || !accept(counters, digitFit(counters)))
            return false;
        x += std::accumulate(counters.begin(), counters.end(), 0);
        if (digit == 0) {
            // The one-module separator.
            x = row.getNextSet(x);
            x = row.getNextUnset(x);
        }
    }
    return true;
}

} // namespace

int UPCEANExtension2Support::decodeMiddle(const Common::BitArray& row, PixelRange startRange, std::string& resultString)
{
    auto& counters = decodeMiddleCounters_;
    counters.fill(0);
    int checkParity = 0;
    const int rowOffset = UPCEANReader::decodeDigits(row, counters, startRange[1], 2, UPCEANReader::L_AND_G_PATTERNS, true, resultString, checkParity);
    if (rowOffset < 0)
        return -1;
    if (resultString.size() != 2)
        return -1;
    // The parities of the two digits encode the number modulo 4.
    if (std::stoi(resultString) % 4 != checkParity)
        return -1;
    // The add-on ends in a quiet zone. A bar within three modules is the separator before the
    // third digit of a five-digit add-on that did not decode: its first two digits are no add-on.
    const int moduleWidth16 = rowOffset - startRange[1]; // 16 modules: digit, separator, digit
    const int quietEnd = static_cast<int>(std::min<int64_t>(row.Size(), rowOffset + int64_t{3} * moduleWidth16 / 16));
    if (!row.isRange(rowOffset, quietEnd, false))
        return -1;
    // Each digit must fit one pattern better than every other.
    if (!eachDigit(row, startRange[1], counters,
                   [](const auto&, DigitFit fit) { return fit.second - fit.best >= MIN_DIGIT_MARGIN; }))
        return -1;
    return rowOffset;
}

bool UPCEANExtension2Support::fitsClosely(const Common::BitArray& row, int rowOffset)
{
    std::array<int, 3> guardCounters{};
    const auto guard = UPCEANReader::findGuardPattern(row, rowOffset, false,
                                                      UPCEANExtensionSupport::EXTENSION_START_PATTERN, guardCounters);
    if (!guard)
        return false;
    const int guardWidth = (*guard)[1] - (*guard)[0]; // 4 modules
    std::array<int, 4> counters{};
    return eachDigit(row, (*guard)[1], counters, [&](const std::array<int, 4>& digit, DigitFit fit) {
        // 7 modules against the guard's 4, within a quarter.
        const int digitWidth = std::accumulate(digit.begin(), digit.end(), 0);
        return 4 * std::abs(4 * digitWidth - 7 * guardWidth) <= 7 * guardWidth && fit.best <= CLOSE_VARIANCE &&
               fit.second > OTHER_VARIANCE;
    });
}

std::optional<Result> UPCEANExtension2Support::decodeRow(int rowNumber, const Common::BitArray& row,
                                                         PixelRange extensionStartRange)
{
    auto& result = decodeRowStringBuffer_;
    result.clear();
    const int end = decodeMiddle(row, extensionStartRange, result);
    if (end < 0)
        return std::nullopt;

    auto extension = UPCEANReader::extensionResult(rowNumber, extensionStartRange, end, result);
    extension->putMetadata(ResultMetadataType::ISSUE_NUMBER, std::stoi(result));
    return extension;
}

} // namespace Barvik::OneD
