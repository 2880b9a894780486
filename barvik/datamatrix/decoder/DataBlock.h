#pragma once
// One Reed-Solomon block of a symbol: its data codewords followed by its error-correction codewords.

#include "barvik/core/Result.h"
#include "barvik/datamatrix/decoder/Version.h"

#include <span>
#include <vector>

namespace Barvik::Datamatrix::Internal {

class DataBlock final {
public:
    DataBlock(int numDataCodewords, ByteArray codewords)
        : numDataCodewords_(numDataCodewords), codewords_(std::move(codewords))
    {
    }

    int NumDataCodewords() const { return numDataCodewords_; }
    const ByteArray& Codewords() const { return codewords_; }
    ByteArray& Codewords() { return codewords_; }

    /// De-interleaves the codewords of a whole symbol into its blocks. Throws ArgumentException
    /// when their number does not match the version.
    static std::vector<DataBlock> getDataBlocks(std::span<const uint8_t> rawCodewords, const Version& version);

private:
    int numDataCodewords_;
    ByteArray codewords_;
};

} // namespace Barvik::Datamatrix::Internal
