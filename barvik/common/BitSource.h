#pragma once
// Reads bits most significant first from a byte array (the bitstream parsers' input).

#include <cstdint>
#include <span>

namespace Barvik::Common {

class BitSource {
public:
    /// `bytes` is not copied and must outlive the source.
    explicit BitSource(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    int ByteOffset() const { return byteOffset_; }
    int BitOffset() const { return bitOffset_; }

    /// The next `numBits` bits as an unsigned value. Throws ArgumentException (message: numBits
    /// in decimal, parameter "numBits") unless 1 <= numBits <= 32 and numBits <= available().
    uint32_t readBits(int numBits);
    /// Bits left to read.
    int available() const { return static_cast<int>(8 * (bytes_.size() - static_cast<size_t>(byteOffset_))) - bitOffset_; }

private:
    std::span<const uint8_t> bytes_;
    int byteOffset_ = 0;
    int bitOffset_ = 0;
};

} // namespace Barvik::Common
