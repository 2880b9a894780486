/*
 * Maps the two format-information bits to one of the four level constants, using a lookup ordered
 * by bit value rather than by ordinal.
 */
#include "barvik/qrcode/decoder/ErrorCorrectionLevel.h"

#include "barvik/core/Exceptions.h"

#include <array>
#include <functional>

namespace Barvik::QrCode::Internal {

const ErrorCorrectionLevel& ErrorCorrectionLevel::forBits(int bits)
{
    // Indexed by the format bits.
    static constexpr std::array<const ErrorCorrectionLevel*, 4> FOR_BITS{&M, &L, &H, &Q};
    // Example: bits 2 select FOR_BITS[2], which is H.
    if (bits < 0 || bits >= static_cast<int>(FOR_BITS.size()))
        throw ArgumentException("");
    return *FOR_BITS[static_cast<size_t>(bits)];
}

} // namespace Barvik::QrCode::Internal
