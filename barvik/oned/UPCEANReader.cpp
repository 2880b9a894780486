/*
 * Shared machinery of the EAN/UPC row readers: finding the start guard with a quiet zone before
 * it, decoding digits against the L and G tables, and checking the end guard, the module layout
 * and the quiet zones. decodeRow runs these steps in order. It resets layout_ and the text buffer,
 * and decodeMiddle records each digit's width and the middle guard width into layout_. The end
 * guard is then checked, and the layout and quiet-zone tests, the length and the checksum must all
 * pass. Last, an add-on found close to the right of the symbol is attached.
 */
#include "barvik/oned/UPCEANReader.h"

#include "barvik/core/SupportClass.h"
#include "barvik/oned/EANManufacturerOrgSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

namespace Barvik::OneD {

namespace {

// The start guard search over the row's bits or its measured runs (`walk`); `row` checks the
// quiet zone.
template <typename Walk>
std::optional<PixelRange> firstStartGuard(const Common::BitArray& row, const Walk& walk)
{
    // One counter per START_END_PATTERN element; the window starts on a bar because whiteFirst is
    // false.
    std::array<int, UPCEANReader::START_END_PATTERN.size()> counters{};
    int nextStart = 0;
    while (true) {
        // The test ignores the window bounds and compares only the counters, which findRunWindow
        // fills before each call.
        const auto startRange = findRunWindow(walk, nextStart, false, counters, [&](int, int) {
            return OneDReader::patternMatchVariance(counters, UPCEANReader::START_END_PATTERN,
                                                    UPCEANReader::MAX_INDIVIDUAL_VARIANCE) <
                   UPCEANReader::MAX_AVG_VARIANCE;
        });
        if (!startRange)
            return std::nullopt;
        const int start = (*startRange)[0];
        // When the quiet zone fails, the search resumes after the rejected guard, so the loop ends
        // once findRunWindow finds no further window.
        nextStart = (*startRange)[1];
        // A quiet zone at least as wide as the guard itself; a guard too close to the left edge is
        // never accepted.
        const int quietStart = start - (nextStart - start);
        // E.g. a guard at 40 up to 49 is 9 pixels wide, so the range from 31 up to 40 must be
        // white.
        if (quietStart >= 0 && row.isRange(quietStart, start, false))
            return startRange;
    }
}

} // namespace

std::optional<PixelRange> UPCEANReader::findStartGuardPattern(const Common::BitArray& row)
{
    // The row serves both as the bits to walk and as the quiet-zone check.
    return firstStartGuard(row, row);
}

std::optional<PixelRange> UPCEANReader::findStartGuardPattern(const Common::BitArray& row, const RowRuns& runs)
{
    // The runs must be measured from this same row; they give the same windows in the same order
    // as the bit walk.
    return firstStartGuard(row, runs);
}

std::optional<PixelRange> UPCEANReader::findGuardPattern(const Common::BitArray& row, int rowOffset, bool whiteFirst,
                                                         std::span<const int> pattern)
{
    std::array<int, 6> counters{};
    // A pattern longer than six elements has no counters to fill and is never found.
    if (pattern.size() > counters.size())
        return std::nullopt;
    return findGuardPattern(row, rowOffset, whiteFirst, pattern, std::span<int>(counters).first(pattern.size()));
}

std::optional<PixelRange> UPCEANReader::findGuardPattern(const Common::BitArray& row, int rowOffset, bool whiteFirst,
                                                         std::span<const int> pattern, std::span<int> counters)
{
    // findRunWindow needs at least two counters, and each pattern element needs its own counter.
    if (counters.size() < 2 || counters.size() != pattern.size())
        return std::nullopt;
    return findRunWindow(row, rowOffset, whiteFirst, counters, [&](int, int) {
        return patternMatchVariance(counters, pattern, MAX_INDIVIDUAL_VARIANCE) < MAX_AVG_VARIANCE;
    });
}

bool UPCEANReader::decodeDigit(const Common::BitArray& row, std::span<int, 4> counters, int rowOffset,
                               std::span<const DigitPattern> patterns, int& digit)
{
    if (!recordPattern(row, rowOffset, counters))
        return false;
    // Starting at MAX_AVG_VARIANCE means a digit is accepted only when some pattern scores below
    // it. Ties keep the earlier index, so an L pattern wins over an equal G pattern.
    int bestVariance = MAX_AVG_VARIANCE;
    int bestMatch = -1;
    // Each pattern of the digit tables spans DIGIT_MODULES.
    const bool digitTable = (patterns.data() == L_PATTERNS.data() && patterns.size() <= L_PATTERNS.size()) ||
                            (patterns.data() == L_AND_G_PATTERNS.data() && patterns.size() <= L_AND_G_PATTERNS.size());
    // Built once per digit from the measured widths, then scored against each pattern.
    const WindowMatch window(counters, DIGIT_MODULES, MAX_INDIVIDUAL_VARIANCE);
    for (size_t i = 0; i < patterns.size(); ++i) {
        const int variance = digitTable ? window.variance(patterns[i])
                                        : patternMatchVariance(counters, patterns[i], MAX_INDIVIDUAL_VARIANCE);
        if (variance < bestVariance) {
            bestVariance = variance;
            bestMatch = static_cast<int>(i);
        }
    }
    if (bestMatch < 0)
        return false;
    digit = bestMatch;
    return true;
}

int UPCEANReader::weightedDigitSum(std::string_view s)
{
    // From the right, digits weigh 1, 3, 1, 3, ...
    int sum = 0;
    int weight = 1;
    // E.g. "036": 6·1 + 3·3 + 0·1 = 15; a non-digit anywhere returns -1.
    for (auto it = s.rbegin(); it != s.rend(); ++it) {
        if (*it < '0' || *it > '9')
            return -1;
        sum += weight * (*it - '0');
        // 4 - weight alternates 1 and 3.
        weight = 4 - weight;
    }
    return sum;
}

bool UPCEANReader::checkStandardUPCEANChecksum(std::string_view s)
{
    const int sum = weightedDigitSum(s);
    // An empty string sums to 0, so it is rejected explicitly rather than passing the modulo test.
    return !s.empty() && sum >= 0 && sum % 10 == 0;
}

std::optional<Result> UPCEANReader::extensionResult(int rowNumber, PixelRange extensionStartRange, int end,
                                                    std::string text)
{
    const float y = static_cast<float>(rowNumber);
    // The add-on's first point is the middle of its start guard, and its second point is the end
    // pixel; both lie on the row.
    const float start = static_cast<float>(extensionStartRange[0] + extensionStartRange[1]) / 2.0f;
    return Result(std::move(text), std::nullopt, ResultPoints{ResultPoint(start, y), ResultPoint(static_cast<float>(end), y)},
                  BarcodeFormat::UPC_EAN_EXTENSION);
}

std::optional<PixelRange> UPCEANReader::guardPatternAt(const Common::BitArray& row, int rowOffset,
                                                       std::span<const int> pattern)
{
    std::array<int, 6> counters{};
    // A negative or out-of-row offset, or a pattern of more than six elements, matches nothing.
    if (pattern.size() > counters.size() || rowOffset < 0 || rowOffset >= row.Size())
        return std::nullopt;
    const auto runs = std::span<int>(counters).first(pattern.size());
    // Unlike findGuardPattern this does not search: the runs are measured from rowOffset itself,
    // so the guard must begin exactly there.
    if (!recordPattern(row, rowOffset, runs) ||
        patternMatchVariance(runs, pattern, MAX_INDIVIDUAL_VARIANCE) >= MAX_AVG_VARIANCE)
        return std::nullopt;
    return PixelRange{rowOffset, rowOffset + std::accumulate(runs.begin(), runs.end(), 0)};
}

std::optional<PixelRange> UPCEANReader::decodeEnd(const Common::BitArray& row, int endStart)
{
    // The end guard uses the start guard's pattern and must begin where decodeMiddle stopped.
    return guardPatternAt(row, endStart, START_END_PATTERN);
}

int UPCEANReader::decodeSymbolDigits(const Common::BitArray& row, std::span<int, 4> counters, int rowOffset, int count,
                                     std::span<const DigitPattern> patterns, std::string& resultString, int& gPatterns)
{
    auto& widths = layout_.digitWidths;
    // The widths go into layout_.digitWidths after those already recorded; a call that would
    // overrun the array fails before decoding.
    if (count < 0 || layout_.digitCount + count > static_cast<int>(widths.size()))
        return -1;
    const auto digitWidths = std::span<int>(widths).subspan(static_cast<size_t>(layout_.digitCount), static_cast<size_t>(count));
    const int end = decodeDigits(row, counters, rowOffset, count, patterns, false, resultString, gPatterns, digitWidths);
    // digitCount grows only on success, so widths written by a failed call lie beyond it and are
    // not checked.
    if (end >= 0)
        layout_.digitCount += count;
    return end;
}

std::optional<PixelRange> UPCEANReader::middleGuardAt(const Common::BitArray& row, int rowOffset)
{
    auto range = guardPatternAt(row, rowOffset, MIDDLE_PATTERN);
    // A nonzero width makes symbolModules and hasConsistentLayout count the middle guard; zero
    // means none was found.
    if (range)
        layout_.middleGuardWidth = (*range)[1] - (*range)[0];
    return range;
}

int UPCEANReader::symbolModules() const
{
    // Each guard counts one module per pattern element, and the middle guard counts only after
    // middleGuardAt has recorded it.
    return static_cast<int>(START_END_PATTERN.size()) + DIGIT_MODULES * layout_.digitCount +
           (layout_.middleGuardWidth > 0 ? static_cast<int>(MIDDLE_PATTERN.size()) : 0) + endGuardModules();
}

bool UPCEANReader::hasConsistentLayout(PixelRange startGuard, PixelRange endGuard) const
{
    const int startModules = static_cast<int>(START_END_PATTERN.size());
    const int middleModules = layout_.middleGuardWidth > 0 ? static_cast<int>(MIDDLE_PATTERN.size()) : 0;
    // The module size is the whole symbol's pixel width divided by its module count, so every part
    // is judged against one average.
    const float module = static_cast<float>(endGuard[1] - startGuard[0]) / static_cast<float>(symbolModules());
    // A part may differ from its nominal width by 30% (tilt makes one end of a symbol wider than
    // the other, blur widens bars) or by 2 pixels (rounding of small modules), whichever is more.
    auto fits = [&](int width, int modules) {
        const float expected = module * static_cast<float>(modules);
        // E.g. with a 2.0 px module, a 7-module digit expects 14 px and may measure 9.8 to 18.2
        // px; a 3-module part at 0.5 px expects 1.5 px and gets the 2-pixel floor.
        return std::abs(static_cast<float>(width) - expected) <= std::max(0.3f * expected, 2.0f);
    };
    if (!fits(startGuard[1] - startGuard[0], startModules) || !fits(endGuard[1] - endGuard[0], endGuardModules()))
        return false;
    if (middleModules > 0 && !fits(layout_.middleGuardWidth, middleModules))
        return false;
    // Only the digits recorded through decodeSymbolDigits are checked.
    for (int i = 0; i < layout_.digitCount; ++i)
        if (!fits(layout_.digitWidths[static_cast<size_t>(i)], DIGIT_MODULES))
            return false;
    return true;
}

bool UPCEANReader::hasQuietZones(const Common::BitArray& row, PixelRange startGuard, PixelRange endGuard) const
{
    const int modules = requiredQuietZoneModules();
    // Zero or fewer required modules skips the check.
    if (modules <= 0)
        return true;
    const int width = endGuard[1] - startGuard[0];
    // The zone scales with the symbol: e.g. 190 px over 95 modules with 9 required modules gives
    // 18 px. The int64_t product keeps width × modules from overflowing.
    const int quiet = static_cast<int>(static_cast<int64_t>(width) * modules / symbolModules());
    // Both ends are clamped to the row, so where the row edge cuts a zone, only the part inside is
    // tested.
    const int before = std::max(0, startGuard[0] - quiet);
    const int after = std::min(row.Size(), endGuard[1] + quiet);
    return row.isRange(before, startGuard[0], false) && row.isRange(endGuard[1], after, false);
}

std::optional<Result> UPCEANReader::decodeRow(int rowNumber, const Common::BitArray& row, const DecodeSettings& settings)
{
    // Only the first guard that has a quiet zone is tried; if the decode fails there, no later
    // guard is tried.
    const auto startGuard = findStartGuardPattern(row);
    if (!startGuard)
        return std::nullopt;
    return decodeRow(rowNumber, row, *startGuard, settings);
}

std::optional<Result> UPCEANReader::decodeRow(int rowNumber, const Common::BitArray& row, PixelRange startGuardRange,
                                              const DecodeSettings& settings)
{
    const float y = static_cast<float>(rowNumber);
    // Each stage reports its point as soon as it is reached, even when the row fails later.
    auto report = [&](float x) { settings.reportPoint(ResultPoint(x, y)); };

    const float left = static_cast<float>(startGuardRange[0] + startGuardRange[1]) / 2.0f;
    report(left);

    auto& result = decodeRowStringBuffer_;
    result.clear();
    // Resetting layout_ before decodeMiddle fills it keeps an earlier row's widths out of the
    // checks.
    layout_ = Layout{};
    // The pixel after the last digit, where the end guard must start, or a negative value on
    // failure.
    const int endStart = decodeMiddle(row, startGuardRange, result);
    if (endStart < 0)
        return std::nullopt;
    report(static_cast<float>(endStart));

    const auto endRange = decodeEnd(row, endStart);
    if (!endRange)
        return std::nullopt;
    const float right = static_cast<float>((*endRange)[0] + (*endRange)[1]) / 2.0f;
    report(right);

    // A quiet zone at least as wide as the end guard, inside the row.
    const int end = (*endRange)[1];
    // E.g. an end guard from 300 to 306 needs 306 up to 312 white and a row wider than 312 pixels.
    const int quietEnd = end + (end - (*endRange)[0]);
    if (quietEnd >= row.Size() || !row.isRange(end, quietEnd, false))
        return std::nullopt;
    // Both checks read layout_, so they must follow decodeMiddle and decodeEnd.
    if (!hasConsistentLayout(startGuardRange, *endRange) || !hasQuietZones(row, startGuardRange, *endRange))
        return std::nullopt;

    // Text shorter than eight digits is rejected before the checksum is checked.
    if (result.size() < 8 || !checkChecksum(result))
        return std::nullopt;

    const BarcodeFormat format = barcodeFormat();
    Result decodeResult(result, std::nullopt, ResultPoints{ResultPoint(left, y), ResultPoint(right, y)}, format);

    // The add-on search begins at the end of the end guard.
    auto extension = extensionReader_.decodeRow(rowNumber, row, end);
    if (extension && !extension->resultPoints().empty() && extension->resultPoints()[0] &&
        followsSymbol(left, right, extension->resultPoints()[0]->X())) {
        attachExtension(decodeResult, *extension);
        // When a list of allowed add-on lengths is given, a symbol whose attached add-on has
        // another length is rejected entirely; with no attached add-on the list does not apply.
        if (settings.allowedEanExtensions) {
            const auto& allowed = *settings.allowedEanExtensions;
            const int length = static_cast<int>(extension->Text()->size());
            if (std::find(allowed.begin(), allowed.end(), length) == allowed.end())
                return std::nullopt;
        }
    }

    if (format == BarcodeFormat::EAN_13 || format == BarcodeFormat::UPC_A) {
        // The lookup gets the full text, including its leading digit.
        if (auto country = EANManufacturerOrgSupport::lookupCountryIdentifier(result))
            decodeResult.putMetadata(ResultMetadataType::POSSIBLE_COUNTRY, std::move(*country));
    }
    return decodeResult;
}

bool UPCEANReader::followsSymbol(float left, float right, float extensionStart)
{
    // A third of the guard distance: 30 modules of an EAN-13, 15 of a UPC-E.
    const float distance = std::abs(right - left);
    // E.g. guards centred at 20 and 200: the add-on must start within 60 pixels of 200, on either
    // side.
    return std::abs(extensionStart - right) <= distance / 3.0f;
}

void UPCEANReader::attachExtension(Result& result, const Result& extension)
{
    // The add-on text goes into UPC_EAN_EXTENSION, its own metadata such as price or issue number
    // is merged in, and its points are added to the symbol's.
    result.putMetadata(ResultMetadataType::UPC_EAN_EXTENSION, extension.Text().value_or(""));
    result.putAllMetadata(extension.ResultMetadata());
    result.addResultPoints(extension.resultPoints());
}

int UPCEANReader::decodeDigits(const Common::BitArray& row, std::span<int, 4> counters, int rowOffset, int count,
                               std::span<const DigitPattern> patterns, bool separated, std::string& resultString,
                               int& gPatterns, std::span<int> digitWidths)
{
    const int end = row.Size();
    // Rebuilt from zero: bit (count-1-x) is set when digit x matched a G pattern, so the first
    // digit is the highest bit.
    gPatterns = 0;
    // The loop stops silently at the row end, so fewer than count digits may be appended; the
    // callers shown check the text length.
    for (int x = 0; x < count && rowOffset < end; ++x) {
        int bestMatch = 0;
        if (!decodeDigit(row, counters, rowOffset, patterns, bestMatch))
            return -1;
        // Indices 10 to 19 are G patterns; modulo 10 gives the digit they encode.
        resultString.push_back(static_cast<char>('0' + bestMatch % 10));
        const int digitWidth = std::accumulate(counters.begin(), counters.end(), 0);
        // Widths are stored only for as many digits as digitWidths holds; an empty span stores
        // none.
        if (static_cast<size_t>(x) < digitWidths.size())
            digitWidths[static_cast<size_t>(x)] = digitWidth;
        rowOffset += digitWidth;
        if (bestMatch >= 10)
            gPatterns |= 1 << (count - 1 - x);
        // Only the add-on decoders pass separated; decodeSymbolDigits passes false, so symbol
        // digits are read back to back.
        if (separated && x != count - 1) {
            // Skip the one-module separator between the digits.
            rowOffset = row.getNextSet(rowOffset);
            rowOffset = row.getNextUnset(rowOffset);
        }
    }
    return rowOffset;
}

} // namespace Barvik::OneD
