#pragma once
// Reed-Solomon check codewords of a symbol, block-interleaved as readers expect them.

#include "barvik/core/Result.h"
#include "barvik/datamatrix/encoder/SymbolInfo.h"

#include <span>

namespace Barvik::Datamatrix::Encoder {

class ErrorCorrection final {
public:
    ErrorCorrection() = delete;

    /// The data codewords followed by the check codewords. Throws ArgumentException when the
    /// number of codewords is not the symbol's data capacity.
    static ByteArray encodeECC200(std::span<const uint8_t> codewords, const SymbolInfo& symbolInfo);

    /// The `numECWords` check codewords of one block, highest degree first. Throws
    /// ArgumentException for a count no symbol uses.
    static ByteArray createECCBlock(std::span<const uint8_t> codewords, int numECWords);
};

} // namespace Barvik::Datamatrix::Encoder
