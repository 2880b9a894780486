#include "barvik/pdf417/detector/Detector.h"

#include "barvik/common/LeafLoop.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdlib>
#include <span>
#include <vector>

namespace Barvik::PDF417::Internal::Detector {

namespace {

constexpr std::array<int, 4> INDEXES_START_PATTERN{0, 4, 1, 5};
constexpr std::array<int, 4> INDEXES_STOP_PATTERN{6, 2, 7, 3};

constexpr int INTEGER_MATH_SHIFT = 8;
constexpr int MAX_AVG_VARIANCE = 107;       // 0.42 in 8-bit fixed point
constexpr int MAX_INDIVIDUAL_VARIANCE = 204; // 0.8 in 8-bit fixed point

// Module widths, bar first.
constexpr std::array<int, 8> START_PATTERN{8, 1, 1, 1, 1, 1, 1, 3};
constexpr std::array<int, 9> STOP_PATTERN{7, 1, 1, 3, 1, 1, 1, 2, 1};

// Both guards open with a bar of at least 7 modules and a 1-module space: within the individual
// variance (under 0.8 modules each) the bar is then more than 6.2 units wide and the space under
// 1.8, so a bar no wider than three spaces cannot match (mayBeGuard).
static_assert(START_PATTERN[0] >= 7 && START_PATTERN[1] == 1 && STOP_PATTERN[0] >= 7 && STOP_PATTERN[1] == 1 &&
              MAX_INDIVIDUAL_VARIANCE < 205);

constexpr int MAX_PIXEL_DRIFT = 3;
constexpr int MAX_PATTERN_DRIFT = 5;
// if we set the value too low, then we don't detect the correct height of the bar if the start
// patterns are damaged. if we set the value too high, then we might detect the start pattern
// from a neighbor barcode.
constexpr int SKIPPED_ROW_COUNT_MAX = 25;
// A PDF417 row is at least 3 modules high; probing every 5th row cannot miss a symbol.
constexpr int ROW_STEP = 5;
constexpr int BARCODE_MIN_HEIGHT = 10;
// Bounds the symbols collected from one image.
constexpr size_t MAX_SYMBOLS = 64;

using PatternLocation = std::array<int, 2>;

BARVIK_LEAF_LOOP
int patternMatchVariance(std::span<const int> counters, std::span<const int> pattern, int maxIndividualVariance)
{
    int total = 0;
    int patternLength = 0;
    for (size_t i = 0; i < counters.size(); ++i) {
        total += counters[i];
        patternLength += pattern[i];
    }
    if (total < patternLength) {
        // If we don't even have one pixel per unit of bar width, assume this is too small to
        // reliably match, so fail.
        return INT_MAX;
    }
    const int unitBarWidth = (total << INTEGER_MATH_SHIFT) / patternLength;
    maxIndividualVariance = (maxIndividualVariance * unitBarWidth) >> INTEGER_MATH_SHIFT;
    int totalVariance = 0;
    for (size_t x = 0; x < counters.size(); ++x) {
        const int counter = counters[x] << INTEGER_MATH_SHIFT;
        const int scaledPattern = pattern[x] * unitBarWidth;
        const int variance = std::abs(counter - scaledPattern);
        if (variance > maxIndividualVariance)
            return INT_MAX;
        totalVariance += variance;
    }
    return totalVariance / total;
}

// A necessary condition of a guard's match, cheap enough for every run of a noisy row.
bool mayBeGuard(std::span<const int> counters)
{
    return counters[0] > 3 * counters[1];
}

// The rows of a black matrix as they are, or as they would be in a copy turned by 180 degrees:
// a turned row is built from its mirror row when first asked for, so a search of the turned image
// that finds nothing (the usual case) costs a row per probe instead of a turned copy of the frame.
class Rows {
public:
    Rows(const Common::BitMatrix& matrix, bool turned)
        : matrix_(matrix), turned_(turned), rowSize_(static_cast<size_t>(matrix.RowSize()))
    {
        if (turned_)
            turnedRow_.resize(rowSize_);
    }

    int Width() const { return matrix_.Width(); }
    int Height() const { return matrix_.Height(); }
    size_t RowSize() const { return rowSize_; }

    /// Row `y`'s words; valid until another row is asked for.
    const uint32_t* row(int y)
    {
        if (!turned_)
            return matrix_.words().data() + static_cast<size_t>(y) * rowSize_;
        if (y != turnedY_) {
            turnRow(y);
            turnedY_ = y;
        }
        return turnedRow_.data();
    }

private:
    // Row y of the turned image is the mirror row with its bits in reverse order, shifted down so
    // that the padding above the width stays clear, as BitMatrix::rotate180 leaves it.
    BARVIK_LEAF_LOOP
    void turnRow(int y)
    {
        const uint32_t* source =
            matrix_.words().data() + static_cast<size_t>(matrix_.Height() - 1 - y) * rowSize_;
        for (size_t i = 0; i < rowSize_; ++i) {
            uint32_t x = source[i];
            x = ((x >> 1) & 0x55555555u) | ((x & 0x55555555u) << 1);
            x = ((x >> 2) & 0x33333333u) | ((x & 0x33333333u) << 2);
            x = ((x >> 4) & 0x0F0F0F0Fu) | ((x & 0x0F0F0F0Fu) << 4);
            turnedRow_[rowSize_ - 1 - i] = __builtin_bswap32(x);
        }
        const int shift = static_cast<int>(rowSize_ * 32) - matrix_.Width();
        if (shift > 0) {
            for (size_t i = 0; i + 1 < rowSize_; ++i)
                turnedRow_[i] = (turnedRow_[i] >> shift) | (turnedRow_[i + 1] << (32 - shift));
            turnedRow_[rowSize_ - 1] >>= shift;
        }
    }

    const Common::BitMatrix& matrix_;
    const bool turned_;
    const size_t rowSize_;
    std::vector<uint32_t> turnedRow_;
    int turnedY_ = -1;
};

// Each counter may miss its share of the width by less than one unit (a pixel at least): a guard's
// opening bar of n modules is at least n pixels long (firstLongRun).
static_assert(MAX_INDIVIDUAL_VARIANCE < (1 << INTEGER_MATH_SHIFT));

// The first x in [from, width) where `length` dark pixels in a row begin, or `width`: a word at a
// time, a pair of words giving each position the bits that follow it.
BARVIK_LEAF_LOOP
int firstLongRun(const uint32_t* row, size_t rowSize, int from, int width, int length)
{
    const size_t last = (static_cast<size_t>(width) - 1) >> 5;
    uint32_t next = row[static_cast<size_t>(from) >> 5];
    if (static_cast<size_t>(from) >> 5 == last && (width & 31) != 0)
        next &= (1u << (width & 31)) - 1u;
    for (size_t w = static_cast<size_t>(from) >> 5; w <= last; ++w) {
        const uint32_t current = next;
        next = 0;
        if (w + 1 <= last && w + 1 < rowSize) {
            next = row[w + 1];
            if (w + 1 == last && (width & 31) != 0)
                next &= (1u << (width & 31)) - 1u;
        }
        const uint64_t pixels = current | (static_cast<uint64_t>(next) << 32);
        uint64_t starts = pixels;
        for (int k = 1; k < length; ++k)
            starts &= pixels >> k;
        auto found = static_cast<uint32_t>(starts);
        if (w == static_cast<size_t>(from) >> 5)
            found &= ~0u << (from & 31);
        if (found != 0)
            return static_cast<int>(w * 32) + std::countr_zero(found);
    }
    return width;
}

bool isBlack(const uint32_t* row, int x) { return ((row[static_cast<size_t>(x) >> 5] >> (x & 31)) & 1u) != 0; }

// The first x >= `x` in `row` whose pixel is not `black`, or `width`: a word at a time.
BARVIK_LEAF_LOOP
int runEnd(const uint32_t* row, size_t rowSize, int x, bool black, int width)
{
    const uint32_t flip = black ? ~0u : 0u;
    size_t w = static_cast<size_t>(x) >> 5;
    // Bits set where the colour changes; bits past the width read as a change when black.
    uint32_t changes = (row[w] ^ flip) & (~0u << (x & 31));
    while (changes == 0) {
        if (++w >= rowSize)
            return width;
        changes = row[w] ^ flip;
    }
    return std::min(width, static_cast<int>(w * 32) + std::countr_zero(changes));
}

BARVIK_LEAF_LOOP
std::optional<PatternLocation> findGuardPattern(Rows& matrix, int column, int row, int width,
                                                bool whiteFirst, std::span<const int> pattern, std::span<int> counters)
{
    if (column < 0 || column >= width)
        return std::nullopt;
    std::fill(counters.begin(), counters.end(), 0);
    int patternStart = column;
    int pixelDrift = 0;
    // if there are black pixels left of the current pixel shift to the left, but only for
    // MAX_PIXEL_DRIFT pixels
    const uint32_t* rowWords = matrix.row(row);
    const size_t rowSize = matrix.RowSize();
    while (isBlack(rowWords, patternStart) && patternStart > 0 && pixelDrift++ < MAX_PIXEL_DRIFT)
        --patternStart;
    // A window of runs can match only where its opening bar is long enough, so the windows before
    // the first such bar are skipped. They would all have failed, and windows open on dark runs,
    // so the search goes on from that bar as the run-by-run walk would have reached it.
    if (!whiteFirst) {
        const int longRun = firstLongRun(rowWords, rowSize, patternStart, width, pattern[0]);
        if (longRun >= width)
            return std::nullopt;
        patternStart = longRun;
    }
    int x = patternStart;
    size_t counterPosition = 0;
    const size_t patternLength = pattern.size();
    // Run by run: the current counter takes the whole run of its colour, then the colour change
    // at x is handled as a pixel-by-pixel walk would.
    for (bool isWhite = whiteFirst; x < width; ++x) {
        const int end = runEnd(rowWords, rowSize, x, !isWhite, width);
        counters[counterPosition] += end - x;
        x = end;
        if (x >= width)
            break;
        if (counterPosition == patternLength - 1) {
            if (mayBeGuard(counters) && patternMatchVariance(counters, pattern, MAX_INDIVIDUAL_VARIANCE) < MAX_AVG_VARIANCE)
                return PatternLocation{patternStart, x};
            patternStart += counters[0] + counters[1];
            std::copy(counters.begin() + 2, counters.end(), counters.begin());
            counters[patternLength - 2] = 0;
            counters[patternLength - 1] = 0;
            --counterPosition;
            if (!whiteFirst && counters[0] < pattern[0]) {
                // The next window's opening bar is too short as well: on to the next long one.
                const int longRun = firstLongRun(rowWords, rowSize, patternStart, width, pattern[0]);
                if (longRun >= width)
                    return std::nullopt;
                patternStart = longRun;
                std::fill(counters.begin(), counters.end(), 0);
                counterPosition = 0;
                isWhite = false;
                x = longRun - 1; // the loop steps on to it
                continue;
            }
        } else {
            ++counterPosition;
        }
        counters[counterPosition] = 1;
        isWhite = !isWhite;
    }
    if (counterPosition == patternLength - 1 &&
        patternMatchVariance(counters, pattern, MAX_INDIVIDUAL_VARIANCE) < MAX_AVG_VARIANCE)
        return PatternLocation{patternStart, x - 1};
    return std::nullopt;
}

std::array<std::optional<ResultPoint>, 4> findRowsWithPattern(Rows& matrix, int height, int width,
                                                              int startRow, int startColumn,
                                                              std::span<const int> pattern, bool skipShortPatterns,
                                                              bool& sawShortPattern)
{
    std::array<std::optional<ResultPoint>, 4> result;
    bool found = false;
    int resumeRow = height;
    std::array<int, 9> counterStore{};
    const std::span<int> counters(counterStore.data(), pattern.size());
    for (; startRow < height; startRow += ROW_STEP) {
        const int probeRow = startRow;
        std::optional<PatternLocation> loc =
            findGuardPattern(matrix, startColumn, startRow, width, false, pattern, counters);
        if (loc) {
            while (startRow > 0) {
                const std::optional<PatternLocation> previousRowLoc =
                    findGuardPattern(matrix, startColumn, --startRow, width, false, pattern, counters);
                if (previousRowLoc) {
                    loc = previousRowLoc;
                } else {
                    ++startRow;
                    break;
                }
            }
            resumeRow = probeRow + ROW_STEP;
            result[0] = ResultPoint(static_cast<float>((*loc)[0]), static_cast<float>(startRow));
            result[1] = ResultPoint(static_cast<float>((*loc)[1]), static_cast<float>(startRow));
            found = true;
            break;
        }
    }
    int stopRow = startRow + 1;
    // Last row of the current symbol that contains pattern
    if (found) {
        int skippedRowCount = 0;
        PatternLocation previousRowLoc{static_cast<int>(result[0]->X()), static_cast<int>(result[1]->X())};
        for (; stopRow < height; ++stopRow) {
            const std::optional<PatternLocation> loc =
                findGuardPattern(matrix, previousRowLoc[0], stopRow, width, false, pattern, counters);
            // a found pattern is only considered to belong to the same barcode if the start and
            // end positions don't differ too much. Pattern drift should be not bigger than two
            // for consecutive rows. With a higher number of skipped rows drift could be larger.
            // To keep it simple for now, we allow a slightly larger drift and don't check for
            // skipped rows.
            if (loc && std::abs(previousRowLoc[0] - (*loc)[0]) < MAX_PATTERN_DRIFT &&
                std::abs(previousRowLoc[1] - (*loc)[1]) < MAX_PATTERN_DRIFT) {
                previousRowLoc = *loc;
                skippedRowCount = 0;
            } else if (skippedRowCount > SKIPPED_ROW_COUNT_MAX) {
                break;
            } else {
                ++skippedRowCount;
            }
        }
        stopRow -= skippedRowCount + 1;
        result[2] = ResultPoint(static_cast<float>(previousRowLoc[0]), static_cast<float>(stopRow));
        result[3] = ResultPoint(static_cast<float>(previousRowLoc[1]), static_cast<float>(stopRow));
    }
    if (stopRow - startRow < BARCODE_MIN_HEIGHT) {
        result.fill(std::nullopt);
        sawShortPattern |= found;
        // Too short to be a symbol's (a chance match in a textured background): look further down.
        if (found && skipShortPatterns && resumeRow < height)
            return findRowsWithPattern(matrix, height, width, resumeRow, startColumn, pattern, true, sawShortPattern);
    }
    return result;
}

void copyToResult(Vertices& result, const std::array<std::optional<ResultPoint>, 4>& tmpResult,
                  const std::array<int, 4>& destinationIndexes)
{
    for (size_t i = 0; i < destinationIndexes.size(); ++i)
        result[static_cast<size_t>(destinationIndexes[i])] = tmpResult[i];
}

Vertices findVertices(Rows& matrix, int startRow, int startColumn, bool skipShortPatterns,
                      bool& sawShortPattern)
{
    const int height = matrix.Height();
    const int width = matrix.Width();
    Vertices result;
    copyToResult(result, findRowsWithPattern(matrix, height, width, startRow, startColumn, START_PATTERN, skipShortPatterns,
                                     sawShortPattern),
                 INDEXES_START_PATTERN);
    if (result[4]) {
        startColumn = static_cast<int>(result[4]->X());
        startRow = static_cast<int>(result[4]->Y());
    }
    copyToResult(result, findRowsWithPattern(matrix, height, width, startRow, startColumn, STOP_PATTERN, skipShortPatterns,
                                     sawShortPattern),
                 INDEXES_STOP_PATTERN);
    return result;
}

std::vector<Vertices> detectIn(bool multiple, Rows& bitMatrix, bool skipShortPatterns,
                               bool& sawShortPattern)
{
    std::vector<Vertices> barcodeCoordinates;
    int row = 0;
    int column = 0;
    bool foundBarcodeInRow = false;
    while (row < bitMatrix.Height() && barcodeCoordinates.size() < MAX_SYMBOLS) {
        const Vertices vertices = findVertices(bitMatrix, row, column, skipShortPatterns, sawShortPattern);
        if (!vertices[0] && !vertices[3]) {
            if (!foundBarcodeInRow) {
                // if we didn't find any barcode in this row, we are done
                break;
            }
            // if we didn't find a barcode starting at the given column and row, try again from
            // the first column and slightly below the lowest barcode we found so far.
            foundBarcodeInRow = false;
            column = 0;
            for (const Vertices& barcodeCoordinate : barcodeCoordinates) {
                if (barcodeCoordinate[1])
                    row = std::max(row, static_cast<int>(barcodeCoordinate[1]->Y()));
                if (barcodeCoordinate[3])
                    row = std::max(row, static_cast<int>(barcodeCoordinate[3]->Y()));
            }
            row += ROW_STEP;
            continue;
        }
        foundBarcodeInRow = true;
        barcodeCoordinates.push_back(vertices);
        if (!multiple)
            break;
        // if we found a barcode, we'll continue searching to the right of it
        const ResultPoint& next = vertices[2] ? *vertices[2] : *vertices[4];
        column = static_cast<int>(next.X());
        row = static_cast<int>(next.Y());
    }
    return barcodeCoordinates;
}

} // namespace

std::vector<Vertices> detect(bool multiple, const Common::BitMatrix& bitMatrix, bool skipShortPatterns)
{
    bool sawShortPattern = false;
    Rows rows(bitMatrix, false);
    return detectIn(multiple, rows, skipShortPatterns, sawShortPattern);
}

PDF417DetectorResult detect(std::shared_ptr<const Common::BitMatrix> blackMatrix, bool multiple, bool skipShortPatterns)
{
    bool sawShortPattern = false;
    Rows upright(*blackMatrix, false);
    std::vector<Vertices> barcodeCoordinates = detectIn(multiple, upright, skipShortPatterns, sawShortPattern);
    if (barcodeCoordinates.empty()) {
        Rows turned(*blackMatrix, true);
        barcodeCoordinates = detectIn(multiple, turned, skipShortPatterns, sawShortPattern);
        // The points found refer to the turned image, which the decoder then reads.
        if (!barcodeCoordinates.empty()) {
            auto rotated = std::make_shared<Common::BitMatrix>(*blackMatrix);
            rotated->rotate180();
            blackMatrix = std::move(rotated);
        }
    }
    return PDF417DetectorResult(std::move(blackMatrix), std::move(barcodeCoordinates), sawShortPattern);
}

} // namespace Barvik::PDF417::Internal::Detector
