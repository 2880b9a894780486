/*
 * Encodes the contents into a PDF417 module matrix and renders it as a BitMatrix. The encoder is
 * set up from the hints and generates the symbol, whose matrix is scaled to 2 x 8 pixels per
 * module and turned when the requested shape and the symbol differ in orientation. The symbol is
 * then rebuilt at the largest whole scale that fits width x height and copied into a matrix with a
 * white margin. Sizes beyond int or BitMatrix::MAX_BITS throw ArgumentException.
 */
#include "barvik/pdf417/PDF417Writer.h"

#include "barvik/common/LeafLoop.h"
#include "barvik/core/Exceptions.h"
#include "barvik/pdf417/encoder/PDF417.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace Barvik::PDF417 {

namespace {

using Layout = std::vector<std::vector<uint8_t>>;

// Each module two pixels wide, each row eight pixels high.
constexpr int LINE_THICKNESS = 2;
constexpr int ASPECT_RATIO = 4;

// Rows and columns exchanged: the symbol turned by 90 degrees once copied into the matrix.
BARVIK_LEAF_LOOP
Layout rotateArray(const Layout& bitarray)
{
    // Row 0 sets the output's row count, so the input needs at least one row, and each row is read
    // only up to the length of row 0.
    Layout temp(bitarray[0].size(), std::vector<uint8_t>(bitarray.size()));
    for (size_t ii = 0; ii < bitarray.size(); ++ii) {
        // This makes the direction consistent on screen when rotating the screen
        const size_t inverseii = bitarray.size() - ii - 1;
        for (size_t jj = 0; jj < bitarray[0].size(); ++jj)
            temp[jj][inverseii] = bitarray[ii][jj];
    }
    return temp;
}

// The layout (last row first) with `margin` white pixels around it.
BARVIK_LEAF_LOOP
Common::BitMatrix bitMatrixFromBitArray(const Layout& input, int margin)
{
    // Computed in 64 bits so that a very large margin or layout cannot overflow int before the
    // size check below.
    const int64_t width = static_cast<int64_t>(input[0].size()) + 2 * int64_t{margin};
    const int64_t height = static_cast<int64_t>(input.size()) + 2 * int64_t{margin};
    if (width > INT_MAX || height > INT_MAX || width * height > Common::BitMatrix::MAX_BITS)
        throw ArgumentException("Requested dimensions are too large: " + std::to_string(width) + "x" +
                                std::to_string(height));
    Common::BitMatrix output(static_cast<int>(width), static_cast<int>(height));
    // Starts on the last pixel row above the bottom margin and moves up, so input row 0 is drawn
    // lowest: 2 rows with margin 1 give height 4, with row 0 at y 2 and row 1 at y 1.
    int yOutput = output.Height() - margin - 1;
    for (const std::vector<uint8_t>& row : input) {
        for (size_t x = 0; x < row.size(); ++x)
            if (row[x] == 1)
                output.set(static_cast<int>(x) + margin, yOutput);
        --yOutput;
    }
    return output;
}

int errorCorrectionLevel(const EncodeHints* hints)
{
    if (const auto* level = EncodeHintLookup::getIf<Internal::PDF417ErrorCorrectionLevel>(hints, EncodeHintType::ERROR_CORRECTION))
        return static_cast<int>(*level);
    if (const int* level = EncodeHintLookup::getIf<int>(hints, EncodeHintType::ERROR_CORRECTION))
        return *level;
    return PDF417Writer::DEFAULT_ERROR_CORRECTION_LEVEL;
}

} // namespace

Common::BitMatrix PDF417Writer::encode(std::string_view contents, BarcodeFormat format, int width, int height,
                                       const EncodeHints* hints)
{
    if (format != BarcodeFormat::PDF_417)
        throw ArgumentException("Can only encode PDF_417, but got " + std::string(toString(format)));
    if (contents.empty())
        throw ArgumentException("Found empty contents");

    // Each hint is passed on only when getIf finds a value of the expected type there; otherwise
    // the encoder keeps its own setting.
    Internal::PDF417 encoder;
    if (const bool* compact = EncodeHintLookup::getIf<bool>(hints, EncodeHintType::PDF417_COMPACT))
        encoder.setCompact(*compact);
    if (const auto* compaction = EncodeHintLookup::getIf<Internal::Compaction>(hints, EncodeHintType::PDF417_COMPACTION))
        encoder.setCompaction(*compaction);
    if (const auto* dimensions = EncodeHintLookup::getIf<Internal::Dimensions>(hints, EncodeHintType::PDF417_DIMENSIONS))
        encoder.setDimensions(dimensions->MaxCols, dimensions->MinCols, dimensions->MaxRows, dimensions->MinRows);
    // A negative margin would write outside the matrix.
    const int margin = std::max(0, EncodeHintLookup::get(hints, EncodeHintType::MARGIN, WHITE_SPACE));
    if (const std::string* characterSet = EncodeHintLookup::getIf<std::string>(hints, EncodeHintType::CHARACTER_SET))
        encoder.setEncoding(*characterSet);
    encoder.setDisableEci(EncodeHintLookup::get(hints, EncodeHintType::DISABLE_ECI, false));

    encoder.generateBarcodeLogic(contents, errorCorrectionLevel(hints));

    const Internal::BarcodeMatrix& matrix = *encoder.getBarcodeMatrix();
    Layout originalScale = matrix.getScaledMatrix(LINE_THICKNESS, ASPECT_RATIO * LINE_THICKNESS);
    // Turned when one of the requested shape and the symbol is taller than wide and the other is
    // not. A 100 x 300 request with a layout 400 wide and 80 high is turned. A square request
    // counts as wide, so it turns only a symbol taller than wide.
    const bool rotated = (height > width) != (originalScale[0].size() < originalScale.size());
    if (rotated)
        originalScale = rotateArray(originalScale);

    // Integer division gives whole factors: width 500 over a 200 pixel layout gives 2, and height
    // 100 over 80 gives 1. The smaller one wins, so nothing is enlarged here. A request smaller
    // than the layout also leaves the symbol at its base size.
    const int64_t scaleX = width / static_cast<int64_t>(originalScale[0].size());
    const int64_t scaleY = height / static_cast<int64_t>(originalScale.size());
    const int64_t scale = std::min(scaleX, scaleY);
    if (scale > 1) {
        if (static_cast<int64_t>(originalScale[0].size()) * scale * static_cast<int64_t>(originalScale.size()) * scale >
            Common::BitMatrix::MAX_BITS)
            throw ArgumentException("Requested dimensions are too large: " + std::to_string(width) + "x" +
                                    std::to_string(height));
        // Rescaled from the encoder's matrix rather than by enlarging originalScale, so the turn
        // must be applied again to this new layout.
        Layout scaledMatrix = matrix.getScaledMatrix(static_cast<int>(scale) * LINE_THICKNESS,
                                                     static_cast<int>(scale) * ASPECT_RATIO * LINE_THICKNESS);
        if (rotated)
            scaledMatrix = rotateArray(scaledMatrix);
        return bitMatrixFromBitArray(scaledMatrix, margin);
    }
    return bitMatrixFromBitArray(originalScale, margin);
}

} // namespace Barvik::PDF417
