#pragma once
// Layouts of raw pixel bytes accepted by the decoding entry.

namespace Barvik {

enum class BitmapFormat {
    Unknown = 0, // guessed from the buffer length
    Gray8 = 1,   // 1 byte: grey
    RGB24 = 2,   // 3 bytes: R, G, B
    RGB32 = 3,   // 4 bytes: R, G, B, ignored
    ARGB32 = 4,  // 4 bytes: A, R, G, B
    BGR24 = 5,   // 3 bytes: B, G, R
    BGR32 = 6,   // 4 bytes: B, G, R, ignored
    BGRA32 = 7,  // 4 bytes: B, G, R, A
    RGB565 = 8,  // 2 bytes: 16-bit little-endian 5-6-5 value
    RGBA32 = 9,  // 4 bytes: R, G, B, A
};

} // namespace Barvik
