#pragma once
// One Reed-Solomon block of a QR symbol, taken out of the interleaved codeword sequence.

#include "barvik/core/ResultMetadataType.h"
#include "barvik/qrcode/decoder/ErrorCorrectionLevel.h"
#include "barvik/qrcode/decoder/Version.h"

#include <span>
#include <vector>

namespace Barvik::QrCode::Internal {

class DataBlock final {
public:
    DataBlock(int numDataCodewords, ByteArray codewords)
        : numDataCodewords_(numDataCodewords), codewords_(std::move(codewords)) {}

    int NumDataCodewords() const { return numDataCodewords_; }
    /// Data codewords followed by the block's EC codewords.
    const ByteArray& Codewords() const { return codewords_; }
    ByteArray& Codewords() { return codewords_; }

    /// Splits the interleaved codewords of a symbol into its blocks, in table order. Throws
    /// ArgumentException (no message) unless `rawCodewords` holds exactly the version's total.
    static std::vector<DataBlock> getDataBlocks(std::span<const uint8_t> rawCodewords, const Version& version,
                                                const ErrorCorrectionLevel& ecLevel);

private:
    int numDataCodewords_;
    ByteArray codewords_;
};

} // namespace Barvik::QrCode::Internal
