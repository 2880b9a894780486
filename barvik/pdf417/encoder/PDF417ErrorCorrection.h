#pragma once
// Reed-Solomon error-correction codewords of PDF417 (integers mod 929).

#include <span>
#include <vector>

namespace Barvik::PDF417::Internal::PDF417ErrorCorrection {

/// 2^(level + 1); throws ArgumentException "Error correction level must be between 0 and 8!"
/// outside 0..8.
int getErrorCorrectionCodewordCount(int errorCorrectionLevel);

/// Throws ArgumentException "n must be > 0" for n < 1 and WriterException "No recommendation
/// possible" above 863 codewords.
int getRecommendedMinimumErrorCorrectionLevel(int n);

/// The error-correction codewords of `dataCodewords` (each 0..928).
std::vector<int> generateErrorCorrection(std::span<const int> dataCodewords, int errorCorrectionLevel);

} // namespace Barvik::PDF417::Internal::PDF417ErrorCorrection
