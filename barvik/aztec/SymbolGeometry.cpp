/*
 * Builds the layer-to-matrix coordinate map and picks the Reed-Solomon field for a code-word
 * width.
 */
#include "barvik/aztec/SymbolGeometry.h"

#include "barvik/common/reed_solomon/GenericGF.h"

namespace Barvik::Aztec::Internal {

std::vector<int> alignmentMap(bool compact, int layers)
{
    const int base = baseMatrixSize(compact, layers);
    std::vector<int> map(static_cast<size_t>(base));
    if (compact) {
        for (int i = 0; i < base; ++i)
            map[static_cast<size_t>(i)] = i;
        return map;
    }
    // Full-range coordinates spread out from the centre with one extra step per 15 modules: for
    // one layer (base 18, side 19), i = 0 sends 8 and 9 to 8 and 10, leaving column 9 for the
    // central grid line.
    const int origCenter = base / 2;
    const int center = matrixSize(false, layers) / 2;
    for (int i = 0; i < origCenter; ++i) {
        const int newOffset = i + i / 15;
        map[static_cast<size_t>(origCenter - i - 1)] = center - newOffset - 1;
        map[static_cast<size_t>(origCenter + i)] = center + newOffset + 1;
    }
    return map;
}

const Common::ReedSolomon::GenericGF* fieldForWordSize(int wordSize)
{
    using Common::ReedSolomon::GenericGF;
    switch (wordSize) {
    case 4: return &GenericGF::AZTEC_PARAM();
    case 6: return &GenericGF::AZTEC_DATA_6();
    case 8: return &GenericGF::AZTEC_DATA_8();
    case 10: return &GenericGF::AZTEC_DATA_10();
    case 12: return &GenericGF::AZTEC_DATA_12();
    default: return nullptr;
    }
}

} // namespace Barvik::Aztec::Internal
