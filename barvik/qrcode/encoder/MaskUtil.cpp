#include "barvik/qrcode/encoder/MaskUtil.h"

#include "barvik/core/Exceptions.h"

#include <cmath>
#include <string>

namespace Barvik::QrCode::Internal {
namespace {

int applyMaskPenaltyRule1Internal(const ByteMatrix& matrix, bool isHorizontal)
{
    const int outer = isHorizontal ? matrix.Height() : matrix.Width();
    const int inner = isHorizontal ? matrix.Width() : matrix.Height();
    int penalty = 0;
    for (int i = 0; i < outer; ++i) {
        int runLength = 0;
        int8_t previous = -1;
        for (int j = 0; j < inner; ++j) {
            const int8_t cell = isHorizontal ? matrix.get(j, i) : matrix.get(i, j);
            if (cell == previous) {
                ++runLength;
                continue;
            }
            if (runLength >= 5)
                penalty += MaskUtil::N1 + (runLength - 5);
            runLength = 1;
            previous = cell;
        }
        if (runLength >= 5)
            penalty += MaskUtil::N1 + (runLength - 5);
    }
    return penalty;
}

// True when no cell of row (or column) `line` in [from, to) is dark; cells outside count as light.
bool isLight(const ByteMatrix& matrix, bool horizontal, int line, int from, int to)
{
    const int length = horizontal ? matrix.Width() : matrix.Height();
    if (from < 0)
        from = 0;
    if (to > length)
        to = length;
    for (int i = from; i < to; ++i)
        if ((horizontal ? matrix.get(i, line) : matrix.get(line, i)) == 1)
            return false;
    return true;
}

bool isFinderLike(const ByteMatrix& matrix, bool horizontal, int line, int start)
{
    static constexpr int8_t PATTERN[7] = {1, 0, 1, 1, 1, 0, 1};
    for (int k = 0; k < 7; ++k) {
        const int8_t cell = horizontal ? matrix.get(start + k, line) : matrix.get(line, start + k);
        if (cell != PATTERN[k])
            return false;
    }
    return isLight(matrix, horizontal, line, start - 4, start) || isLight(matrix, horizontal, line, start + 7, start + 11);
}

} // namespace

int MaskUtil::applyMaskPenaltyRule1(const ByteMatrix& matrix)
{
    return applyMaskPenaltyRule1Internal(matrix, true) + applyMaskPenaltyRule1Internal(matrix, false);
}

int MaskUtil::applyMaskPenaltyRule2(const ByteMatrix& matrix)
{
    int penalty = 0;
    for (int y = 0; y < matrix.Height() - 1; ++y) {
        const auto top = matrix.row(y);
        const auto bottom = matrix.row(y + 1);
        for (size_t x = 0; x + 1 < top.size(); ++x) {
            const int8_t value = top[x];
            if (value == top[x + 1] && value == bottom[x] && value == bottom[x + 1])
                ++penalty;
        }
    }
    return N2 * penalty;
}

int MaskUtil::applyMaskPenaltyRule3(const ByteMatrix& matrix)
{
    int numPenalties = 0;
    for (int y = 0; y < matrix.Height(); ++y) {
        for (int x = 0; x < matrix.Width(); ++x) {
            if (x + 6 < matrix.Width() && isFinderLike(matrix, true, y, x))
                ++numPenalties;
            if (y + 6 < matrix.Height() && isFinderLike(matrix, false, x, y))
                ++numPenalties;
        }
    }
    return numPenalties * N3;
}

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
