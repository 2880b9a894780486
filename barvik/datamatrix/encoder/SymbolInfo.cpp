/*
 * Holds the fixed table of symbol sizes and derives from each entry its region layout, outer size
 * and a text description. lookup walks the table in order and returns the first entry that the
 * shape hint, the size limits and the data count all allow.
 */
#include "barvik/datamatrix/encoder/SymbolInfo.h"

#include "barvik/core/Exceptions.h"

namespace Barvik::Datamatrix::Encoder {

namespace {

// Ordered by data capacity, with a square before a rectangle of equal capacity; lookup relies on
// this order to return the smallest fit. The fields are rectangular, capacity, check codewords,
// region width and height, regions, then optional block sizes: {false, 204, 84, 24, 24, 4, 102,
// 42} splits into 204 / 102 = 2 Reed-Solomon blocks of 102 + 42.
constexpr std::array<SymbolInfo, 30> PROD_SYMBOLS{{
    {false, 3, 5, 8, 8, 1},
    {false, 5, 7, 10, 10, 1},
    {true, 5, 7, 16, 6, 1},
    {false, 8, 10, 12, 12, 1},
    {true, 10, 11, 14, 6, 2},
    {false, 12, 12, 14, 14, 1},
    {true, 16, 14, 24, 10, 1},
    {false, 18, 14, 16, 16, 1},
    {false, 22, 18, 18, 18, 1},
    {true, 22, 18, 16, 10, 2},
    {false, 30, 20, 20, 20, 1},
    {true, 32, 24, 16, 14, 2},
    {false, 36, 24, 22, 22, 1},
    {false, 44, 28, 24, 24, 1},
    {true, 49, 28, 22, 14, 2},
    {false, 62, 36, 14, 14, 4},
    {false, 86, 42, 16, 16, 4},
    {false, 114, 48, 18, 18, 4},
    {false, 144, 56, 20, 20, 4},
    {false, 174, 68, 22, 22, 4},
    {false, 204, 84, 24, 24, 4, 102, 42},
    {false, 280, 112, 14, 14, 16, 140, 56},
    {false, 368, 144, 16, 16, 16, 92, 36},
    {false, 456, 192, 18, 18, 16, 114, 48},
    {false, 576, 224, 20, 20, 16, 144, 56},
    {false, 696, 272, 22, 22, 16, 174, 68},
    {false, 816, 336, 24, 24, 16, 136, 56},
    {false, 1050, 408, 18, 18, 36, 175, 68},
    {false, 1304, 496, 20, 20, 36, 163, 62},
    {false, 1558, 620, 22, 22, 36, -1, 62},
}};

} // namespace

const std::array<SymbolInfo, 30>& SymbolInfo::symbols()
{
    return PROD_SYMBOLS;
}

// Regions are laid out 1x1, 2x1 (the rectangles with two), 2x2, 4x4 or 6x6. The 62-codeword entry
// has four 14 x 14 regions, so its data area is 28 x 28 and its symbol 32 x 32.
int SymbolInfo::getHorizontalDataRegions() const
{
    switch (dataRegions) {
    case 1: return 1;
    case 2:
    case 4: return 2;
    case 16: return 4;
    case 36: return 6;
    default: throw InvalidOperationException("Cannot handle this number of data regions");
    }
}

int SymbolInfo::getVerticalDataRegions() const
{
    switch (dataRegions) {
    case 1:
    case 2: return 1;
    case 4: return 2;
    case 16: return 4;
    case 36: return 6;
    default: throw InvalidOperationException("Cannot handle this number of data regions");
    }
}

std::string SymbolInfo::ToString() const
{
    return std::string(rectangular ? "Rectangular Symbol:" : "Square Symbol:") + " data region "
           + std::to_string(matrixWidth) + "x" + std::to_string(matrixHeight) + ", symbol size "
           + std::to_string(getSymbolWidth()) + "x" + std::to_string(getSymbolHeight()) + ", symbol data size "
           + std::to_string(getSymbolDataWidth()) + "x" + std::to_string(getSymbolDataHeight()) + ", codewords "
           + std::to_string(dataCapacity) + "+" + std::to_string(errorCodewords);
}

// The filters skip a size before its capacity is tested, so a message too large for every allowed
// size reaches the end and either throws or yields nullopt.
std::optional<SymbolInfo> SymbolInfo::lookup(int dataCodewords, SymbolShapeHint shape,
                                             const std::optional<Dimension>& minSize,
                                             const std::optional<Dimension>& maxSize, bool fail)
{
    for (const SymbolInfo& symbol : PROD_SYMBOLS) {
        if (shape == SymbolShapeHint::FORCE_SQUARE && symbol.rectangular)
            continue;
        if (shape == SymbolShapeHint::FORCE_RECTANGLE && !symbol.rectangular)
            continue;
        if (minSize && (symbol.getSymbolWidth() < minSize->Width() || symbol.getSymbolHeight() < minSize->Height()))
            continue;
        if (maxSize && (symbol.getSymbolWidth() > maxSize->Width() || symbol.getSymbolHeight() > maxSize->Height()))
            continue;
        if (dataCodewords <= symbol.dataCapacity)
            return symbol;
    }
    if (fail)
        throw ArgumentException("Can't find a symbol arrangement that matches the message. Data codewords: "
                                + std::to_string(dataCodewords));
    return std::nullopt;
}

} // namespace Barvik::Datamatrix::Encoder
