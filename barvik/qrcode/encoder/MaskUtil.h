#pragma once
// Penalty scores of a laid-out symbol (ISO/IEC 18004, 7.8.3) and the data-mask conditions.

#include "barvik/qrcode/encoder/ByteMatrix.h"

namespace Barvik::QrCode::Internal {

class MaskUtil final {
public:
    MaskUtil() = delete;

    static constexpr int N1 = 3;
    static constexpr int N2 = 3;
    static constexpr int N3 = 40;
    static constexpr int N4 = 10;

    /// Runs of five or more equal modules, in rows and in columns: N1 + (length - 5) each.
    static int applyMaskPenaltyRule1(const ByteMatrix& matrix);
    /// N2 for every 2 x 2 block of one colour (overlapping blocks count separately).
    static int applyMaskPenaltyRule2(const ByteMatrix& matrix);
    /// N3 for every 1:1:3:1:1 finder-like pattern with four light modules on one side.
    static int applyMaskPenaltyRule3(const ByteMatrix& matrix);
    /// N4 for every full 5 % the share of dark modules lies away from one half.
    static int applyMaskPenaltyRule4(const ByteMatrix& matrix);

    /// True when mask `maskPattern` inverts the module in column x, row y. Throws
    /// ArgumentException "Invalid mask pattern: <n>" outside 0..7.
    static bool getDataMaskBit(int maskPattern, int x, int y);
};

} // namespace Barvik::QrCode::Internal
