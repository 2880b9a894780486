#pragma once
// Reads the codewords of one PDF417 symbol straight from the rows of the black matrix.

#include "barvik/common/BitMatrix.h"
#include "barvik/common/DecoderResult.h"
#include "barvik/core/ResultPoint.h"

#include <optional>
#include <span>
#include <vector>

namespace Barvik::PDF417::Internal::PDF417ScanningDecoder {

inline constexpr int CODEWORD_SKEW_SIZE = 2;
inline constexpr int MAX_ERRORS = 3;
inline constexpr int MAX_EC_CODEWORDS = 512;

/// Decodes the symbol whose codeword area has the given corners (the left pair or the right pair
/// may be absent) and whose codewords are estimated to be minCodewordWidth..maxCodewordWidth
/// pixels wide. nullopt when the symbol cannot be read.
std::optional<Common::DecoderResult> decode(const Common::BitMatrix& image, const std::optional<ResultPoint>& imageTopLeft,
                                            const std::optional<ResultPoint>& imageBottomLeft,
                                            const std::optional<ResultPoint>& imageTopRight,
                                            const std::optional<ResultPoint>& imageBottomRight, int minCodewordWidth,
                                            int maxCodewordWidth);

/// Corrects and parses a codeword sequence (data and error-correction codewords of one symbol);
/// `erasures` are the positions never read. nullopt when correction or parsing fails.
std::optional<Common::DecoderResult> decodeCodewords(std::vector<int> codewords, int ecLevel,
                                                     std::span<const int> erasures);

} // namespace Barvik::PDF417::Internal::PDF417ScanningDecoder
