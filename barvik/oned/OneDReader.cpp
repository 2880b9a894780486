#include "barvik/oned/OneDReader.h"

#include "barvik/common/BitMatrix.h"
#include "barvik/core/SupportClass.h"
#include "barvik/oned/DiagonalLuminanceSource.h"
#include "barvik/oned/EdgeRowBinarizer.h"
#include "barvik/oned/UpsampledRowBinarizer.h"
#include "barvik/oned/UPCEANExtension2Support.h"
#include "barvik/oned/UPCEANReader.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace Barvik::OneD {
namespace {

// Which rows a scan visits: rows alternating around the middle, `rowStep` apart, from the
// `firstLine`-th to before the `maxLines`-th of that order.
struct RowPlan {
    int width;
    int height;
    int rowStep;
    int maxLines;
    int firstLine = 0;
    // Every reading, of any format, must repeat on a nearby row.
    bool confirmEveryReading = false;
    // The greys behind the rows, when there are any: an add-on the rows miss is looked for in the
    // edges of these.
    const Common::LuminanceSource* greys = nullptr;
    // Readings without a check character must repeat on both sides of their row (see
    // confirmedOnNearbyRow).
    bool confirmUncheckedOnBothSides = false;
};

// EAN-8 and UPC-E carry few digits behind a single modulo-10 check, and their guards are just a
// few thin bars, so a row crossing a 2D code, text or another symbol's bars at an angle now and
// then spells one by chance. Such a reading counts only when a second row confirms it.
//
// ITF and MSI have no check that catches a fragment: a row that enters or leaves a slightly
// turned symbol through its top or bottom edge finds white there that passes for a quiet zone and
// reads the digits in between. The same fragment does not repeat on a row a few modules away.
bool needsSecondRow(BarcodeFormat format)
{
    return format == BarcodeFormat::EAN_8 || format == BarcodeFormat::UPC_E || format == BarcodeFormat::ITF ||
           format == BarcodeFormat::MSI;
}

bool hasNoCheckCharacter(BarcodeFormat format)
{
    return format == BarcodeFormat::ITF || format == BarcodeFormat::MSI;
}

// EAN-13 and UPC-A are spelled by chance far more rarely, and a small or blurred one may be read on
// a single row only; there a reading without a second row needs the left quiet zone the standard
// asks for (11 modules for EAN-13, 9 for UPC-A; 7 leaves room for tightly cropped labels), which
// chance readings inside other symbols lack.
bool needsSecondRowOrQuietZone(BarcodeFormat format)
{
    return format == BarcodeFormat::EAN_13 || format == BarcodeFormat::UPC_A;
}

// Whether `row` is white for 7 modules left of the start guard of the EAN-13 or UPC-A symbol read
// in it. The two points are the guard centres, 92 modules apart.
bool hasWideLeftQuietZone(const Common::BitArray& row, const Result& result)
{
    constexpr float GUARD_CENTRE_DISTANCE = 92.0f;
    constexpr float QUIET_ZONE = 7.0f;
    const auto& points = result.resultPoints();
    if (points.size() < 2 || !points[0] || !points[1])
        return false;
    const float module = (points[1]->X() - points[0]->X()) / GUARD_CENTRE_DISTANCE;
    const float guardStart = points[0]->X() - 1.5f * module;
    // One pixel of slack at the guard's edge for blur.
    const int quietStart = static_cast<int>(guardStart - QUIET_ZONE * module);
    const int quietEnd = static_cast<int>(guardStart) - 1;
    return module > 0.0f && quietStart >= 0 && quietEnd <= row.Size() && quietStart <= quietEnd &&
           row.isRange(quietStart, quietEnd, false);
}

// Bars of a real symbol run on above and below the row that read it, while chance patterns change
// within a module or two. So look for the same format and text, read in the same direction, on rows
// 1/32 and 2/32 of the symbol's width (1.5 to 2 modules, and twice that) above and below. The farther
// pair rescues blurred or tilted symbols whose nearer rows happen to miss.
// A line crossing a symbol at a steep angle may leave it through the top of its bars, and the
// white beyond passes for a quiet zone; the next line over leaves it about as far along, so the
// fragment repeats there. Lines on both sides of it leave the bars a few modules apart, one of them
// mostly in another character: where the plan asks for it, a reading without a check character
// must repeat on both sides.
template <typename GetRow>
bool confirmedOnNearbyRow(OneDReader& reader, const RowPlan& plan, GetRow& getRow, int rowNumber, bool reversed,
                          const Result& result, Common::BitArray& scratch, const DecodeSettings& settings)
{
    const auto& points = result.resultPoints();
    if (points.size() < 2 || !points[0] || !points[1])
        return false;
    const int symbolWidth = static_cast<int>(std::abs(points[1]->X() - points[0]->X()));
    const int distance = std::max(2, symbolWidth / 32);
    // Edge-cut rows of a dull, noisy symbol fail more often; there rows half as far count too.
    const int near = plan.confirmEveryReading ? std::max(2, distance / 2) : distance;
    const int rows[] = {rowNumber - near,         rowNumber + near,         rowNumber - distance,
                        rowNumber + distance,     rowNumber - 2 * distance, rowNumber + 2 * distance};
    const bool bothSides = plan.confirmUncheckedOnBothSides && hasNoCheckCharacter(result.barcodeFormat());
    bool above = false;
    bool below = false;
    for (const int y : std::span(rows).subspan(plan.confirmEveryReading ? 0 : 2)) {
        if (y < 0 || y >= plan.height || (y < rowNumber ? above : below) || !getRow(y, scratch))
            continue;
        if (reversed)
            scratch.reverse();
        const auto second = reader.decodeRow(y, scratch, settings);
        if (second && second->barcodeFormat() == result.barcodeFormat() && second->Text() == result.Text()) {
            (y < rowNumber ? above : below) = true;
            if (!bothSides || (above && below))
                return true;
        }
    }
    return false;
}

bool isUpcEan(BarcodeFormat format)
{
    return format == BarcodeFormat::EAN_8 || format == BarcodeFormat::EAN_13 || format == BarcodeFormat::UPC_A ||
           format == BarcodeFormat::UPC_E;
}

// The first white run of at least `minGap` pixels at or after `x`: the gap between a symbol's end
// guard and its add-on. Searching from the guard itself would take its bars for the add-on's start.
int quietZoneAfter(const Common::BitArray& row, int x, int minGap)
{
    const int width = row.Size();
    x = std::clamp(x, 0, width);
    while (x < width) {
        const int spaceStart = row.getNextUnset(x);
        const int spaceEnd = row.getNextSet(spaceStart);
        if (spaceEnd - spaceStart >= minGap)
            return spaceStart;
        x = spaceEnd;
    }
    return width;
}

// An add-on's bars run on above and below the row that read the main symbol. Calls
// `found(extension)` for each add-on read right of the symbol's end on the rows from `firstStep` to
// twelve steps up and down (step 0 is the symbol's own row, once), until it returns true; returns
// whether it did. A 24th of the guard distance is about 4 modules of an EAN-13 (2 of a UPC-E), so
// a tilted or blurred add-on that reads on a few rows only is still met; twelve steps each way
// reach half the symbol's width, more than the bars of a symbol printed short.
template <typename GetRow, typename Found>
bool walkAddOnRows(OneDReader& reader, const RowPlan& plan, GetRow& getRow, int rowNumber, bool reversed,
                   const Result& result, Common::BitArray& scratch, int firstStep, Found&& found)
{
    constexpr int STEPS = 12;
    const auto& points = result.resultPoints();
    if (points.size() < 2 || !points[0] || !points[1])
        return false;
    const float width = std::abs(points[1]->X() - points[0]->X());
    const int step = std::max(1, static_cast<int>(width) / 24);
    const int symbolEnd = static_cast<int>(std::max(points[0]->X(), points[1]->X()));
    // A 23rd: 4 modules of an EAN-13, 2 of a UPC-E, wider than any space of an end guard.
    const int minGap = std::max(2, static_cast<int>(width / 23.0f));
    for (int k = firstStep; k <= STEPS; ++k) {
        const std::array rows{rowNumber + k * step, rowNumber - k * step};
        for (const int y : std::span(rows).first(k == 0 ? 1 : 2)) {
            if (y < 0 || y >= plan.height || !getRow(y, scratch))
                continue;
            if (reversed)
                scratch.reverse();
            const int gapStart = quietZoneAfter(scratch, symbolEnd, minGap);
            auto extension = reader.decodeExtension(y, scratch, gapStart);
            if (!extension || !extension->Text() || extension->resultPoints().empty() ||
                !extension->resultPoints()[0] ||
                !UPCEANReader::followsSymbol(points[0]->X(), points[1]->X(), extension->resultPoints()[0]->X()))
                continue;
            if (found(*extension, gapStart))
                return true;
        }
    }
    return false;
}

// An add-on's bars start below the main symbol's top, under the add-on's own digits, so the row
// that read the main symbol may pass above them. When it found none, rows further along the bars
// (up and down, for a symbol upside down) are searched for an add-on right of the symbol's end.
// Rows cut at grey edges (`edgeRows`) start with the symbol's own row and yield 5-digit add-ons,
// and 2-digit ones only where their widths fit the digits closely: edges cut thin, faint bars a
// little off, and the 2-digit add-on's one check, a parity modulo 4, lets a misread digit through
// where the 5-digit add-on's weighted check does not.
template <typename GetRow>
std::optional<Result> addOnOnOtherRows(OneDReader& reader, const RowPlan& plan, GetRow& getRow, int rowNumber,
                                       bool reversed, const Result& result, Common::BitArray& scratch,
                                       const DecodeSettings& settings, bool edgeRows = false)
{
    constexpr size_t CHECKED_ADD_ON_LENGTH = 5;
    std::optional<Result> firstReading;
    bool confirmed = false;
    walkAddOnRows(reader, plan, getRow, rowNumber, reversed, result, scratch, edgeRows ? 0 : 1, [&](Result& extension,
                                                                                                  int gapStart) {
        if (edgeRows && extension.Text()->size() != CHECKED_ADD_ON_LENGTH &&
            !UPCEANExtension2Support::fitsClosely(scratch, gapStart))
            return false;
        if (settings.allowedEanExtensions) {
            const auto& allowed = *settings.allowedEanExtensions;
            if (std::find(allowed.begin(), allowed.end(), static_cast<int>(extension.Text()->size())) == allowed.end())
                return false;
        }
        // A row crossing a tilted add-on or its printed digits can spell a few digits with the
        // right parity: the add-on counts once a second row reads the same.
        if (firstReading)
            return confirmed = firstReading->Text() == extension.Text();
        firstReading = std::move(extension);
        return false;
    });
    return confirmed ? firstReading : std::nullopt;
}

// A 2-digit add-on's one check, a parity modulo 4, lets a digit misread in faint or merged bars
// through. Its bars run on above and below like the symbol's, so the reading of the symbol's own
// row stands when another row within reach reads the same add-on; otherwise the symbol is kept
// without it (the search for an add-on on other rows may still confirm one).
template <typename GetRow>
bool twoDigitAddOnRepeats(OneDReader& reader, const RowPlan& plan, GetRow& getRow, int rowNumber, bool reversed,
                          const Result& result, const std::string& addOn, Common::BitArray& scratch)
{
    return walkAddOnRows(reader, plan, getRow, rowNumber, reversed, result, scratch, 1,
                         [&](const Result& extension, int) { return extension.Text() == addOn; });
}

// The reading without its add-on: the add-on's metadata and its two points (the last ones) left out.
Result withoutAddOn(const Result& result)
{
    ResultPoints points = result.resultPoints();
    points.resize(points.size() >= 4 ? points.size() - 2 : std::min<size_t>(points.size(), 2));
    Result plain(result.Text(), result.RawBytes(), std::move(points), result.barcodeFormat(), result.Timestamp());
    if (result.ResultMetadata()) {
        for (const auto& [type, value] : *result.ResultMetadata())
            if (type != ResultMetadataType::UPC_EAN_EXTENSION && type != ResultMetadataType::ISSUE_NUMBER &&
                type != ResultMetadataType::SUGGESTED_PRICE)
                plain.putMetadata(type, value);
    }
    return plain;
}

// Row scanning: rows alternate around the middle (middle, middle - step, middle + step, ...), each
// tried as read and mirrored. `getRow(y, row)` thresholds row y into `row` and is false when it
// cannot.
template <typename GetRow>
std::optional<Result> scanRows(OneDReader& reader, const RowPlan& plan, GetRow&& getRow, const DecodeSettings& settings)
{
    Common::BitArray row(plan.width);
    Common::BitArray confirmationRow(plan.width);
    const int middle = plan.height >> 1;

    // Callbacks see points from forward scans only: reversed attempts, and the rows that confirm a
    // reading, get the settings without the callback.
    DecodeSettings quietSettings = settings;
    quietSettings.resultPointCallback = nullptr;
    const DecodeSettings* currentSettings = &settings;

    for (int x = plan.firstLine; x < plan.maxLines; ++x) {
        const int rowStepsAboveOrBelow = (x + 1) >> 1;
        const bool isAbove = (x & 0x01) == 0;
        const int rowNumber = middle + plan.rowStep * (isAbove ? rowStepsAboveOrBelow : -rowStepsAboveOrBelow);
        if (rowNumber < 0 || rowNumber >= plan.height)
            break;

        if (!getRow(rowNumber, row))
            continue;

        for (int attempt = 0; attempt < 2; ++attempt) {
            if (attempt == 1) {
                row.reverse();
                currentSettings = &quietSettings;
            }
            auto result = reader.decodeRow(rowNumber, row, *currentSettings);
            if (!result)
                continue;
            const bool reversed = attempt == 1;
            const BarcodeFormat format = result->barcodeFormat();
            if (plan.confirmEveryReading || needsSecondRow(format) || needsSecondRowOrQuietZone(format)) {
                const bool confirmed =
                    confirmedOnNearbyRow(reader, plan, getRow, rowNumber, reversed, *result, confirmationRow, quietSettings);
                if (!confirmed &&
                    (plan.confirmEveryReading || needsSecondRow(format) || !hasWideLeftQuietZone(row, *result)))
                    continue;
            }
            if (isUpcEan(format)) {
                const auto addOn = result->metadataValue<std::string>(ResultMetadataType::UPC_EAN_EXTENSION);
                if (addOn && addOn->size() == 2 &&
                    !twoDigitAddOnRepeats(reader, plan, getRow, rowNumber, reversed, *result, *addOn, confirmationRow))
                    result = withoutAddOn(*result);
            }
            if (isUpcEan(format) && !result->metadataValue<std::string>(ResultMetadataType::UPC_EAN_EXTENSION)) {
                auto addOn =
                    addOnOnOtherRows(reader, plan, getRow, rowNumber, reversed, *result, confirmationRow, settings);
                if (!addOn && plan.greys) {
                    // Low contrast: the threshold that held for the symbol's bars may lose the
                    // add-on's; its edges are still there.
                    EdgeRowBinarizer binarizer;
                    std::vector<uint8_t> greys;
                    auto edgeRow = [&](int y, Common::BitArray& edges) {
                        return binarizer.binarize(plan.greys->getRow(y, greys), edges);
                    };
                    addOn = addOnOnOtherRows(reader, plan, edgeRow, rowNumber, reversed, *result, confirmationRow,
                                             settings, true);
                }
                if (addOn)
                    UPCEANReader::attachExtension(*result, *addOn);
            }
            if (reversed) {
                // Read right to left: mirror the points (an add-on's too) back.
                result->putMetadata(ResultMetadataType::ORIENTATION, 180);
                auto& points = result->resultPoints();
                for (size_t i = 0; i < points.size(); ++i)
                    if (points[i])
                        points[i] = ResultPoint(static_cast<float>(plan.width) - points[i]->X() - 1.0f, points[i]->Y());
            }
            return result;
        }
    }
    return std::nullopt;
}

// Maps a result found in the image turned a quarter counter-clockwise (of height `rotatedHeight`)
// back to the unrotated image.
void unrotate(Result& result, int rotatedHeight)
{
    const auto orientation = result.metadataValue<int>(ResultMetadataType::ORIENTATION);
    result.putMetadata(ResultMetadataType::ORIENTATION, orientation ? (*orientation + 270) % 360 : 270);
    for (auto& point : result.resultPoints())
        if (point)
            point = ResultPoint(static_cast<float>(rotatedHeight) - point->Y() - 1.0f, point->X());
}

} // namespace

std::optional<Result> OneDReader::decode(BinaryBitmap& image, const DecodeHints* hints)
{
    const DecodeSettings settings = DecodeSettings::from(hints);
    if (auto result = doDecode(image, settings))
        return result;

    if (!settings.tryHarder)
        return decodeOutsideMiddleBand(image, settings);
    const bool rotate = !settings.tryHarderWithoutRotation && image.RotateSupported();

    std::optional<BinaryBitmap> rotatedImage;
    if (rotate) {
        rotatedImage = image.rotateCounterClockwise();
        if (auto result = doDecode(*rotatedImage, settings)) {
            unrotate(*result, rotatedImage->Height());
            return result;
        }
    }
    if (auto result = decodeFromBlackMatrix(image, settings))
        return result;

    if (auto result = decodeFromEdges(image, settings))
        return result;
    if (rotatedImage) {
        if (auto result = decodeFromEdges(*rotatedImage, settings)) {
            unrotate(*result, rotatedImage->Height());
            return result;
        }
        if (auto result = decodeDiagonally(image, settings))
            return result;
    }
    return decodeSmallModules(image, settings);
}

std::optional<Result> OneDReader::doDecode(BinaryBitmap& image, const DecodeSettings& settings)
{
    const int height = image.Height();
    const bool tryHarder = settings.tryHarder;
    RowPlan plan{image.Width(), height, std::max(1, height >> (tryHarder ? 8 : 5)), tryHarder ? height : QUICK_SCAN_LINES};
    plan.greys = image.binarizer().LuminanceSource().get();
    return scanRows(*this, plan, [&](int y, Common::BitArray& row) { return image.getBlackRow(y, row); }, settings);
}

std::optional<Result> OneDReader::decodeOutsideMiddleBand(BinaryBitmap& image, const DecodeSettings& settings)
{
    // The quick scan covers the middle of the image only; a symbol printed near the top or bottom
    // edge is found by carrying the same rows on to the image borders.
    const int height = image.Height();
    RowPlan plan{image.Width(), height, std::max(1, height >> 5), height, QUICK_SCAN_LINES};
    plan.greys = image.binarizer().LuminanceSource().get();
    return scanRows(*this, plan, [&](int y, Common::BitArray& row) { return image.getBlackRow(y, row); }, settings);
}

std::optional<Result> OneDReader::decodeFromEdges(BinaryBitmap& image, const DecodeSettings& settings)
{
    // Bars cut at the edges of the grey row: what a single row threshold and the block thresholds
    // lose under a brightness ramp, glare or grey-on-grey print.
    const auto& source = image.binarizer().LuminanceSource();
    if (!source)
        return std::nullopt;
    const int height = image.Height();
    std::vector<uint8_t> greys;
    EdgeRowBinarizer binarizer;
    // Edges cut rows of noise and print texture as well as bars: a reading counts only when a
    // nearby row repeats it.
    const RowPlan plan{image.Width(), height, std::max(1, height >> EDGE_STEP_SHIFT), height, 0, true, source.get()};
    return scanRows(*this, plan, [&](int y, Common::BitArray& row) {
        return binarizer.binarize(source->getRow(y, greys), row);
    }, settings);
}

std::optional<Result> OneDReader::decodeDiagonally(BinaryBitmap& image, const DecodeSettings& settings)
{
    // Rows and columns cross a symbol turned more than about 20 degrees too far along its bars to
    // read it. Lines at 45 degrees either way are tried first, then the angles between those and
    // the rows and columns: every symbol is then within about 11 degrees of square to one of them.
    static constexpr std::array<float, 6> ANGLES{45.0f, -45.0f, 22.5f, -22.5f, 67.5f, -67.5f};
    const auto& source = image.binarizer().LuminanceSource();
    if (!source)
        return std::nullopt;
    for (const float angle : ANGLES) {
        if (!DiagonalLuminanceSource::fits(*source, angle))
            continue;
        const auto diagonal = std::make_shared<DiagonalLuminanceSource>(source, angle);
        BinaryBitmap bitmap(image.binarizer().createBinarizer(diagonal));
        const int height = diagonal->Height();
        const RowPlan plan{diagonal->Width(),
                           height,
                           std::max(1, height >> DIAGONAL_STEP_SHIFT),
                           height,
                           0,
                           true,
                           diagonal.get(),
                           true};
        auto result = scanRows(*this, plan, [&](int y, Common::BitArray& row) { return bitmap.getBlackRow(y, row); },
                               settings);
        if (!result)
            continue;
        const auto orientation = result->metadataValue<int>(ResultMetadataType::ORIENTATION);
        result->putMetadata(ResultMetadataType::ORIENTATION, (orientation.value_or(0) + diagonal->RowAngle()) % 360);
        for (auto& point : result->resultPoints())
            if (point)
                point = diagonal->toOrigin(*point);
        return result;
    }
    return std::nullopt;
}

std::optional<Result> OneDReader::decodeSmallModules(BinaryBitmap& image, const DecodeSettings& settings)
{
    constexpr int SCALE = UpsampledRowBinarizer::SCALE;
    const auto& source = image.binarizer().LuminanceSource();
    if (!source)
        return std::nullopt;
    const int height = image.Height();
    std::vector<uint8_t> greys;
    UpsampledRowBinarizer binarizer;
    // Points found along doubled rows are reported once mapped back.
    DecodeSettings doubledSettings = settings;
    doubledSettings.resultPointCallback = nullptr;
    // Rows are doubled only where narrow bars may be; every reading must repeat on a nearby row.
    // Stacked RSS rows and RSS-14 halves kept by the earlier passes were measured at the single
    // scale and do not combine with these.
    reset();
    const RowPlan plan{SCALE * image.Width(), height, std::max(1, height >> EDGE_STEP_SHIFT), height, 0, true};
    auto result = scanRows(*this, plan, [&](int y, Common::BitArray& row) {
        return binarizer.binarize(source->getRow(y, greys), row);
    }, doubledSettings);
    reset();
    if (!result)
        return std::nullopt;
    for (auto& point : result->resultPoints())
        if (point) {
            *point = ResultPoint(point->X() / SCALE, point->Y());
            settings.reportPoint(*point);
        }
    return result;
}

std::optional<Result> OneDReader::decodeFromBlackMatrix(BinaryBitmap& image, const DecodeSettings& settings)
{
    // The row threshold above is one histogram per row: a grey background or uneven light pulls it
    // off and thin bars merge. The black matrix thresholds each small block against its
    // neighbourhood instead; it is computed once per bitmap and shared with the 2D readers. Its
    // rows are busier on noisy backgrounds and so dearer to scan: a few dozen rows around the
    // middle bound the cost of a miss.
    const Common::BitMatrix* matrix = image.BlackMatrix();
    if (!matrix)
        return std::nullopt;
    const int height = matrix->Height();
    RowPlan plan{matrix->Width(), height, std::max(1, height >> FALLBACK_STEP_SHIFT), height};
    plan.greys = image.binarizer().LuminanceSource().get();
    return scanRows(*this, plan, [&](int y, Common::BitArray& row) {
        matrix->getRow(y, row);
        return true;
    }, settings);
}

ResultPoints OneDReader::scanLineEnds(float left, float right, int rowNumber, const DecodeSettings& settings)
{
    const ResultPoint leftEnd(left, static_cast<float>(rowNumber));
    const ResultPoint rightEnd(right, static_cast<float>(rowNumber));
    settings.reportPoint(leftEnd);
    settings.reportPoint(rightEnd);
    return {leftEnd, rightEnd};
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

namespace {

// The mean deviation per pixel of the first counters.size() runs from `pattern`, scaled by 256, or
// NO_MATCH, for runs of `total` pixels whose pattern module is `unitBarWidth` (fixed point with 8
// fraction bits; 64-bit products keep very wide rows exact).
int scaledVariance(std::span<const int> counters, std::span<const int> pattern, int64_t total, int64_t unitBarWidth,
                   int64_t maxVariance)
{
    int64_t totalVariance = 0;
    for (size_t x = 0; x < counters.size(); ++x) {
        const int64_t counter = int64_t{counters[x]} << OneDReader::INTEGER_MATH_SHIFT;
        const int64_t scaledPattern = int64_t{pattern[x]} * unitBarWidth;
        const int64_t variance = counter > scaledPattern ? counter - scaledPattern : scaledPattern - counter;
        if (variance > maxVariance)
            return OneDReader::NO_MATCH;
        totalVariance += variance;
    }
    return static_cast<int>(totalVariance / total);
}

} // namespace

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
    const int64_t unitBarWidth = (total << INTEGER_MATH_SHIFT) / patternLength;
    const int64_t maxVariance = (int64_t{maxIndividualVariance} * unitBarWidth) >> INTEGER_MATH_SHIFT;
    return scaledVariance(counters.first(numCounters), pattern, total, unitBarWidth, maxVariance);
}

OneDReader::WindowMatch::WindowMatch(std::span<const int> counters, int patternLength, int maxIndividualVariance)
    : counters_(counters), maxIndividualVariance_(maxIndividualVariance)
{
    for (const int counter : counters)
        total_ += counter;
    if (total_ < patternLength || patternLength <= 0)
        return;
    unitBarWidth_ = (total_ << INTEGER_MATH_SHIFT) / patternLength;
    maxVariance_ = (int64_t{maxIndividualVariance} * unitBarWidth_) >> INTEGER_MATH_SHIFT;
}

int OneDReader::WindowMatch::variance(std::span<const int> pattern) const
{
    if (pattern.size() < counters_.size())
        return patternMatchVariance(counters_, pattern, maxIndividualVariance_);
    if (unitBarWidth_ == 0)
        return NO_MATCH;
    return scaledVariance(counters_, pattern, total_, unitBarWidth_, maxVariance_);
}

} // namespace Barvik::OneD
