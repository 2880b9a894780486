/*
 * Reads an MSB-first bit stream in three steps: it finishes the partly read current byte, then
 * takes whole bytes, then takes the high bits of the next byte, moving the byte and bit offsets
 * forward as it goes.
 */
#include "barvik/common/BitSource.h"

#include "barvik/core/Exceptions.h"

#include <algorithm>
#include <string>

namespace Barvik::Common {

uint32_t BitSource::readBits(int numBits)
{
    if (numBits < 1 || numBits > 32 || numBits > available())
        throw ArgumentException(std::to_string(numBits), "numBits");

    uint32_t result = 0;
    if (bitOffset_ > 0) {
        const int bitsLeft = 8 - bitOffset_;
        const int toRead = std::min(numBits, bitsLeft);
        const int bitsToNotRead = bitsLeft - toRead;
        // Picks the toRead bits just after those already read. For example, bitOffset 2 and
        // numBits 3 give mask 0x38, which is then shifted right by 3.
        const uint32_t mask = (0xFFu >> (8 - toRead)) << bitsToNotRead;
        result = (bytes_[static_cast<size_t>(byteOffset_)] & mask) >> bitsToNotRead;
        numBits -= toRead;
        bitOffset_ += toRead;
        if (bitOffset_ == 8) {
            bitOffset_ = 0;
            ++byteOffset_;
        }
    }
    if (numBits > 0) {
        while (numBits >= 8) {
            result = (result << 8) | bytes_[static_cast<size_t>(byteOffset_)];
            ++byteOffset_;
            numBits -= 8;
        }
        if (numBits > 0) {
            const int bitsToNotRead = 8 - numBits;
            const uint32_t mask = (0xFFu >> bitsToNotRead) << bitsToNotRead;
            result = (result << numBits) | ((bytes_[static_cast<size_t>(byteOffset_)] & mask) >> bitsToNotRead);
            bitOffset_ += numBits;
        }
    }
    return result;
}

} // namespace Barvik::Common
