#pragma once
// Row flags (one byte per pixel, nonzero meaning set) packed into bit-matrix words, least
// significant bit first, 16 pixels per instruction where SSE2 is there.

#include "barvik/common/LeafLoop.h"

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Barvik::Common {

/// Writes (not ors) the (count + 31) / 32 words for `count` flags; bits past `count` are zero.
BARVIK_LEAF_LOOP
inline void packFlags(const uint8_t* flags, int count, uint32_t* words)
{
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; x + 32 <= count; x += 32) {
        const __m128i low = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(flags + x)), zero);
        const __m128i high = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(flags + x + 16)), zero);
        const auto unset = static_cast<uint32_t>(_mm_movemask_epi8(low)) | (static_cast<uint32_t>(_mm_movemask_epi8(high)) << 16);
        words[x >> 5] = ~unset;
    }
#endif
    for (; x < count; x += 32) {
        uint32_t word = 0;
        const int n = std::min(32, count - x);
        for (int i = 0; i < n; ++i)
            word |= static_cast<uint32_t>(flags[x + i] != 0) << i;
        words[x >> 5] = word;
    }
}

} // namespace Barvik::Common
