#pragma once
// The module layout every Aztec stage shares: symbol size, the map from layer coordinates to
// matrix coordinates (which skips the reference-grid lines of full-range symbols) and the data
// capacity by layer count.

#include <vector>

namespace Barvik::Common::ReedSolomon {
class GenericGF;
}

namespace Barvik::Aztec::Internal {

/// Data layers a full-range symbol can have; compact symbols have at most MAX_LAYERS_COMPACT.
inline constexpr int MAX_LAYERS_FULL = 32;
inline constexpr int MAX_LAYERS_COMPACT = 4;

/// Side of the symbol without reference-grid lines.
constexpr int baseMatrixSize(bool compact, int layers) { return (compact ? 11 : 14) + 4 * layers; }

/// Side of the whole symbol in modules: full-range symbols add a reference-grid line every 16
/// modules out from the centre (one more line on each side per 15 modules of data).
constexpr int matrixSize(bool compact, int layers)
{
    const int base = baseMatrixSize(compact, layers);
    return compact ? base : base + 1 + 2 * ((base / 2 - 1) / 15);
}

/// Bits the data layers hold, check words and the leading bits that fill no word included.
constexpr int totalBitsInLayers(bool compact, int layers) { return ((compact ? 88 : 112) + 16 * layers) * layers; }

/// Code-word width for a layer count 1 ... 32.
constexpr int wordSize(int layers) { return layers <= 2 ? 6 : layers <= 8 ? 8 : layers <= 22 ? 10 : 12; }

/// The Galois field of a code-word width (4 for the mode message, 6, 8, 10, 12 for data);
/// nullptr for any other width.
const Common::ReedSolomon::GenericGF* fieldForWordSize(int wordSize);

/// Matrix coordinate of each of the baseMatrixSize() layer coordinates.
std::vector<int> alignmentMap(bool compact, int layers);

/// Visits every data bit position, outermost layer first, in bit-stream order:
/// visit(bitIndex, x, y) with matrix coordinates.
template <typename Visit>
void forEachDataModule(bool compact, int layers, Visit&& visit)
{
    const std::vector<int> map = alignmentMap(compact, layers);
    const int last = baseMatrixSize(compact, layers) - 1;
    int rowOffset = 0;
    for (int i = 0; i < layers; ++i) {
        const int rowSize = (layers - i) * 4 + (compact ? 9 : 12);
        const int low = 2 * i;
        const int high = last - low;
        for (int j = 0; j < rowSize; ++j) {
            for (int k = 0; k < 2; ++k) {
                visit(rowOffset + 2 * j + k, map[low + k], map[low + j]);
                visit(rowOffset + 2 * rowSize + 2 * j + k, map[low + j], map[high - k]);
                visit(rowOffset + 4 * rowSize + 2 * j + k, map[high - k], map[high - j]);
                visit(rowOffset + 6 * rowSize + 2 * j + k, map[high - j], map[low + k]);
            }
        }
        rowOffset += 8 * rowSize;
    }
}

} // namespace Barvik::Aztec::Internal
