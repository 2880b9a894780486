#pragma once
// The data and parity codewords of one Reed-Solomon block.

#include <cstdint>
#include <vector>

namespace Barvik::QrCode::Internal {

struct BlockPair {
    std::vector<uint8_t> DataBytes;
    std::vector<uint8_t> ErrorCorrectionBytes;
};

} // namespace Barvik::QrCode::Internal
