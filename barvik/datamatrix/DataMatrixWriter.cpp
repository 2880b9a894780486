/*
 * Turns contents into a Data Matrix bit matrix. The high-level encoder picks codewords, then the
 * smallest fitting symbol is looked up with the same shape and size limits, error correction is
 * appended, and the codewords are placed in the data area. encodeLowLevel then adds the region
 * borders around that area. An optional margin finally copies the symbol into a larger empty
 * matrix.
 */
#include "barvik/datamatrix/DataMatrixWriter.h"

#include "barvik/core/Dimension.h"
#include "barvik/core/Exceptions.h"
#include "barvik/datamatrix/encoder/DefaultPlacement.h"
#include "barvik/datamatrix/encoder/ErrorCorrection.h"
#include "barvik/datamatrix/encoder/HighLevelEncoder.h"
#include "barvik/datamatrix/encoder/SymbolInfo.h"

#include <algorithm>

namespace Barvik::Datamatrix {

using namespace Encoder;

namespace {

// Keeps a framed symbol far below the matrix size limit.
constexpr int MAX_MARGIN = 1000;

// The data area with a solid left and bottom edge and a dotted top and right edge around each region.
Common::BitMatrix encodeLowLevel(const DefaultPlacement& placement, const SymbolInfo& symbolInfo)
{
    // The loops walk data coordinates (x, y), while matrixX and matrixY track the symbol pixel,
    // which runs ahead by two per region for its borders; with one region of matrixWidth 8, each
    // row takes 1 + 8 + 1 = 10 pixels.
    const int symbolWidth = symbolInfo.getSymbolDataWidth();
    const int symbolHeight = symbolInfo.getSymbolDataHeight();
    Common::BitMatrix matrix(symbolInfo.getSymbolWidth(), symbolInfo.getSymbolHeight());
    int matrixY = 0;
    for (int y = 0; y < symbolHeight; ++y) {
        // A region's first data row is preceded by its dotted top edge, with pixels 0, 2, 4 and so
        // on set across the whole symbol width.
        if (y % symbolInfo.matrixHeight == 0) {
            for (int x = 0; x < symbolInfo.getSymbolWidth(); x += 2)
                matrix.set(x, matrixY);
            ++matrixY;
        }
        int matrixX = 0;
        for (int x = 0; x < symbolWidth; ++x) {
            if (x % symbolInfo.matrixWidth == 0)
                matrix.set(matrixX++, matrixY);
            if (placement.getBit(x, y))
                matrix.set(matrixX, matrixY);
            ++matrixX;
            // After a region's last column comes its right edge, dark only on even data rows, so
            // it alternates down the side.
            if (x % symbolInfo.matrixWidth == symbolInfo.matrixWidth - 1) {
                if (y % 2 == 0)
                    matrix.set(matrixX, matrixY);
                ++matrixX;
            }
        }
        ++matrixY;
        // A region's last data row is followed by its solid bottom edge, set across the whole
        // symbol width.
        if (y % symbolInfo.matrixHeight == symbolInfo.matrixHeight - 1) {
            for (int x = 0; x < symbolInfo.getSymbolWidth(); ++x)
                matrix.set(x, matrixY);
            ++matrixY;
        }
    }
    return matrix;
}

} // namespace

Common::BitMatrix DataMatrixWriter::encode(std::string_view contents, BarcodeFormat format, int width, int height,
                                           const EncodeHints* hints)
{
    if (contents.empty())
        throw ArgumentException("Found empty contents");
    if (format != BarcodeFormat::DATA_MATRIX)
        throw ArgumentException("Can only encode DATA_MATRIX, but got " + std::string(toString(format)));
    // Width and height are only checked for sign; the symbol size comes from the contents and
    // hints alone.
    if (width < 0 || height < 0)
        throw ArgumentException("Requested dimensions are too small: " + std::to_string(width) + "x"
                                + std::to_string(height));

    // These defaults hold when a hint is absent or stored with another type: any shape, no size
    // limits and ASCII as the starting encodation.
    SymbolShapeHint shape = SymbolShapeHint::FORCE_NONE;
    std::optional<Dimension> minSize;
    std::optional<Dimension> maxSize;
    int defaultEncodation = ASCII;
    if (const auto* requestedShape = EncodeHintLookup::getIf<SymbolShapeHint>(hints, EncodeHintType::DATA_MATRIX_SHAPE))
        shape = *requestedShape;
    if (const auto* size = EncodeHintLookup::getIf<Dimension>(hints, EncodeHintType::MIN_SIZE))
        minSize = *size;
    if (const auto* size = EncodeHintLookup::getIf<Dimension>(hints, EncodeHintType::MAX_SIZE))
        maxSize = *size;
    if (const auto* encodation = EncodeHintLookup::getIf<int>(hints, EncodeHintType::DATA_MATRIX_DEFAULT_ENCODATION))
        defaultEncodation = *encodation;

    const ByteArray encoded = HighLevelEncoder::encodeHighLevel(contents, shape, minSize, maxSize, defaultEncodation);
    const std::optional<SymbolInfo> symbolInfo =
        SymbolInfo::lookup(static_cast<int>(encoded.size()), shape, minSize, maxSize, true);
    const ByteArray codewords = ErrorCorrection::encodeECC200(encoded, *symbolInfo);
    DefaultPlacement placement(codewords, symbolInfo->getSymbolDataWidth(), symbolInfo->getSymbolDataHeight());
    placement.place();
    Common::BitMatrix symbol = encodeLowLevel(placement, *symbolInfo);

    // A quiet zone only when asked for, so that the plain symbol stays one pixel per module.
    const int margin = std::min(std::max(EncodeHintLookup::get(hints, EncodeHintType::MARGIN, 0), 0), MAX_MARGIN);
    // The margin was clamped to 0..MAX_MARGIN, so a negative value gives the plain symbol, and a
    // margin of 2 around a 10-pixel-wide symbol gives 14.
    if (margin == 0)
        return symbol;
    // Only dark modules are copied, shifted right and down by margin.
    Common::BitMatrix framed(symbol.Width() + 2 * margin, symbol.Height() + 2 * margin);
    for (int y = 0; y < symbol.Height(); ++y)
        for (int x = 0; x < symbol.Width(); ++x)
            if (symbol.get(x, y))
                framed.set(x + margin, y + margin);
    return framed;
}

} // namespace Barvik::Datamatrix
