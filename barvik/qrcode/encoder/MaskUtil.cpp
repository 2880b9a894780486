#include "barvik/qrcode/encoder/MaskUtil.h"

#include "barvik/common/LeafLoop.h"
#include "barvik/core/Exceptions.h"

#include <cmath>
#include <cstddef>
#include <string>

namespace Barvik::QrCode::Internal {
namespace {

// The cells of one row or one column: `count` cells `stride` apart from `first`.
struct Line {
    const int8_t* first;
    ptrdiff_t stride;
    int count;

    int8_t operator[](int i) const { return first[i * stride]; }
};

Line rowOf(const ByteMatrix& matrix, int y)
{
    return {matrix.Array().data() + static_cast<ptrdiff_t>(y) * matrix.Width(), 1, matrix.Width()};
}

Line columnOf(const ByteMatrix& matrix, int x)
{
    return {matrix.Array().data() + x, matrix.Width(), matrix.Height()};
}

// Branch-free: on random-looking masked data a branch per cell would mostly mispredict.
BARVIK_LEAF_LOOP
int runPenalty(Line line)
{
    int penalty = 0;
    int runLength = 0;
    int8_t previous = -1;
    for (int i = 0; i < line.count; ++i) {
        const int8_t cell = line[i];
        const bool same = cell == previous;
        // A finished run of length L >= 5 costs N1 + (L - 5).
        penalty += (!same && runLength >= 5) * (MaskUtil::N1 + runLength - 5);
        runLength = same ? runLength + 1 : 1;
        previous = cell;
    }
    if (runLength >= 5)
        penalty += MaskUtil::N1 + (runLength - 5);
    return penalty;
}

// Counts 1:1:3:1:1 patterns (dark-light-dark x3-light-dark) with four light cells before or after
// them; cells beyond the line count as light. A window of the last 15 cells (4 + 7 + 4) slides
// along the line padded with four light cells at each end.
BARVIK_LEAF_LOOP
int finderLikePatterns(Line line)
{
    constexpr uint32_t PATTERN = 0b1011101;
    int count = 0;
    uint32_t window = 0;
    for (int i = 0; i < line.count + 4; ++i) {
        window = ((window << 1) | (i < line.count && line[i] == 1)) & 0x7FFF;
        // Once i >= 10, the pattern in the window's middle starts at i - 10 >= 0.
        if (i >= 10 && ((window >> 4) & 0x7F) == PATTERN && ((window >> 11) == 0 || (window & 0xF) == 0))
            ++count;
    }
    return count;
}

} // namespace

BARVIK_LEAF_LOOP
int MaskUtil::applyMaskPenaltyRule1(const ByteMatrix& matrix)
{
    int penalty = 0;
    for (int y = 0; y < matrix.Height(); ++y)
        penalty += runPenalty(rowOf(matrix, y));
    for (int x = 0; x < matrix.Width(); ++x)
        penalty += runPenalty(columnOf(matrix, x));
    return penalty;
}

BARVIK_LEAF_LOOP
int MaskUtil::applyMaskPenaltyRule2(const ByteMatrix& matrix)
{
    int penalty = 0;
    for (int y = 0; y + 1 < matrix.Height(); ++y) {
        const Line top = rowOf(matrix, y);
        const Line bottom = rowOf(matrix, y + 1);
        for (int x = 0; x + 1 < top.count; ++x) {
            const int8_t value = top[x];
            // Combined without branches; masked data gives no pattern to predict.
            const int sameRight = value == top[x + 1];
            const int sameBelow = value == bottom[x];
            const int sameDiagonal = value == bottom[x + 1];
            penalty += sameRight & sameBelow & sameDiagonal;
        }
    }
    return N2 * penalty;
}

BARVIK_LEAF_LOOP
int MaskUtil::applyMaskPenaltyRule3(const ByteMatrix& matrix)
{
    int numPenalties = 0;
    for (int y = 0; y < matrix.Height(); ++y)
        numPenalties += finderLikePatterns(rowOf(matrix, y));
    for (int x = 0; x < matrix.Width(); ++x)
        numPenalties += finderLikePatterns(columnOf(matrix, x));
    return numPenalties * N3;
}

BARVIK_LEAF_LOOP
int MaskUtil::applyMaskPenaltyRule4(const ByteMatrix& matrix)
{
    int numDarkCells = 0;
    for (int8_t cell : matrix.Array())
        numDarkCells += cell == 1;
    const int numTotalCells = matrix.Width() * matrix.Height();
    // Kept in double precision: exact 5 % steps then land on either side of the truncation.
    const double darkRatio = static_cast<double>(numDarkCells) / numTotalCells;
    const int fivePercentVariances = static_cast<int>(std::abs(darkRatio - 0.5) * 20.0);
    return fivePercentVariances * N4;
}

BARVIK_LEAF_LOOP
bool MaskUtil::getDataMaskBit(int maskPattern, int x, int y)
{
    switch (maskPattern) {
    case 0: return (y + x) % 2 == 0;
    case 1: return y % 2 == 0;
    case 2: return x % 3 == 0;
    case 3: return (y + x) % 3 == 0;
    case 4: return (y / 2 + x / 3) % 2 == 0;
    case 5: return (y * x) % 2 + (y * x) % 3 == 0;
    case 6: return ((y * x) % 2 + (y * x) % 3) % 2 == 0;
    case 7: return ((y * x) % 3 + (y + x) % 2) % 2 == 0;
    default: throw ArgumentException("Invalid mask pattern: " + std::to_string(maskPattern));
    }
}

} // namespace Barvik::QrCode::Internal
