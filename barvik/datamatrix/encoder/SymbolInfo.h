#pragma once
// The 30 symbol sizes as the encoder sees them (capacity, regions, Reed-Solomon blocks) and the
// choice of the smallest one that holds a message.

#include "barvik/core/Dimension.h"
#include "barvik/datamatrix/encoder/SymbolShapeHint.h"

#include <array>
#include <optional>
#include <string>

namespace Barvik::Datamatrix::Encoder {

class SymbolInfo final {
public:
    constexpr SymbolInfo(bool rectangular, int dataCapacity, int errorCodewords, int matrixWidth, int matrixHeight,
                         int dataRegions, int rsBlockData = 0, int rsBlockError = 0)
        : rectangular(rectangular), dataCapacity(dataCapacity), errorCodewords(errorCodewords),
          matrixWidth(matrixWidth), matrixHeight(matrixHeight), dataRegions(dataRegions),
          rsBlockData(rsBlockData != 0 ? rsBlockData : dataCapacity),
          rsBlockError(rsBlockError != 0 ? rsBlockError : errorCodewords)
    {
    }

    bool rectangular;
    int dataCapacity;
    int errorCodewords;
    int matrixWidth;  // of one data region, without borders
    int matrixHeight;
    int dataRegions;
    int rsBlockData; // -1 for the 144 x 144 symbol, whose blocks differ in length
    int rsBlockError;

    int getHorizontalDataRegions() const;
    int getVerticalDataRegions() const;
    int getSymbolDataWidth() const { return getHorizontalDataRegions() * matrixWidth; }
    int getSymbolDataHeight() const { return getVerticalDataRegions() * matrixHeight; }
    int getSymbolWidth() const { return getSymbolDataWidth() + 2 * getHorizontalDataRegions(); }
    int getSymbolHeight() const { return getSymbolDataHeight() + 2 * getVerticalDataRegions(); }
    int getCodewordCount() const { return dataCapacity + errorCodewords; }
    int getInterleavedBlockCount() const { return rsBlockData > 0 ? dataCapacity / rsBlockData : 10; }
    /// `index` counts from 1.
    int getDataLengthForInterleavedBlock(int index) const
    {
        return rsBlockData > 0 ? rsBlockData : (index <= 8 ? 156 : 155);
    }
    int getErrorLengthForInterleavedBlock(int /*index*/) const { return rsBlockError; }
    std::string ToString() const;

    /// The first size, smallest first and squares before rectangles of the same capacity, that
    /// holds `dataCodewords` within the shape and size limits (whole symbol, borders included).
    /// With `fail`, no fitting size throws ArgumentException; otherwise it gives nullopt.
    static std::optional<SymbolInfo> lookup(int dataCodewords, SymbolShapeHint shape,
                                            const std::optional<Dimension>& minSize,
                                            const std::optional<Dimension>& maxSize, bool fail);
    static std::optional<SymbolInfo> lookup(int dataCodewords)
    {
        return lookup(dataCodewords, SymbolShapeHint::FORCE_NONE, std::nullopt, std::nullopt, true);
    }
    static std::optional<SymbolInfo> lookup(int dataCodewords, SymbolShapeHint shape, bool fail = true)
    {
        return lookup(dataCodewords, shape, std::nullopt, std::nullopt, fail);
    }

    static const std::array<SymbolInfo, 30>& symbols();
};

} // namespace Barvik::Datamatrix::Encoder
