/*
 * Rebuilds the codeword stream of a sampled Data Matrix symbol. The constructor checks the size,
 * looks up the Version, copies the data regions without their borders into mappingBitMatrix_ and
 * sizes an empty readMappingMatrix_ to match. readCodewords then walks the diagonal placement
 * path, reading each eight-module shape through readUtah or, at the four trigger positions,
 * readCorner; both read every module through readModule. readModule marks each module it reads in
 * readMappingMatrix_, and the walk skips any anchor already marked, so readCodewords only works on
 * a fresh parser.
 */
#include "barvik/datamatrix/decoder/BitMatrixParser.h"

#include "barvik/core/Exceptions.h"

#include <array>
#include <utility>

namespace Barvik::Datamatrix::Internal {

namespace {

// The four corner shapes, modules as (row, column) in bit order 7..0. Negative values count from
// the far edge: -1 is the last row or column.
using CornerShape = std::array<std::pair<int, int>, 8>;
// Indexed 0..3 in the same order as cornerRead in readCodewords. readCorner resolves a negative
// entry as size + value, so in a 10 x 10 mapping matrix {-1, 0} is (9, 0) and {0, -2} is (0, 8).
constexpr std::array<CornerShape, 4> CORNERS{{
    {{{-1, 0}, {-1, 1}, {-1, 2}, {0, -2}, {0, -1}, {1, -1}, {2, -1}, {3, -1}}},
    {{{-3, 0}, {-2, 0}, {-1, 0}, {0, -4}, {0, -3}, {0, -2}, {0, -1}, {1, -1}}},
    {{{-1, 0}, {-1, -1}, {0, -3}, {0, -2}, {0, -1}, {1, -3}, {1, -2}, {1, -1}}},
    {{{-3, 0}, {-2, 0}, {-1, 0}, {0, -2}, {0, -1}, {1, -1}, {2, -1}, {3, -1}}},
}};

} // namespace

// Both matrices start as 1 x 1 placeholders; when a check below fails, version_ stays null and
// readCodewords returns nullopt without touching them. Only the height is range-checked here; the
// width is checked by the version lookup.
BitMatrixParser::BitMatrixParser(const Common::BitMatrix& bitMatrix) : mappingBitMatrix_(1), readMappingMatrix_(1)
{
    const int dimension = bitMatrix.Height();
    // 8 and 144 are the smallest and largest symbol heights in the version table, and every size
    // there is even.
    if (dimension < 8 || dimension > 144 || (dimension & 1) != 0)
        return;
    version_ = Version::getVersionForDimensions(bitMatrix.Height(), bitMatrix.Width());
    if (version_ == nullptr)
        return;
    // This cannot throw here, because the version was found by these exact dimensions.
    mappingBitMatrix_ = extractDataRegion(bitMatrix, *version_);
    readMappingMatrix_ = Common::BitMatrix(mappingBitMatrix_.Width(), mappingBitMatrix_.Height());
}

// Each data region sits inside a one-module border on every side, so region (regionRow,
// regionColumn) starts at regionRow * (regionRows + 2) + 1 in the symbol. Example: a 32 x 32
// symbol has 14 x 14 regions, giving 2 x 2 regions and a 28 x 28 result; for region row 1 and i =
// 0 the symbol row read is 1 * 16 + 1 = 17.
Common::BitMatrix BitMatrixParser::extractDataRegion(const Common::BitMatrix& bitMatrix, const Version& version)
{
    const int symbolSizeRows = version.getSymbolSizeRows();
    const int symbolSizeColumns = version.getSymbolSizeColumns();
    if (bitMatrix.Height() != symbolSizeRows || bitMatrix.Width() != symbolSizeColumns)
        throw ArgumentException("Dimension of bitMarix must match the version size");

    const int regionRows = version.getDataRegionSizeRows();
    const int regionColumns = version.getDataRegionSizeColumns();
    const int numRegionsRow = symbolSizeRows / regionRows;
    const int numRegionsColumn = symbolSizeColumns / regionColumns;
    // BitMatrix takes (width, height), and get and set take (column, row), as used throughout this
    // file.
    Common::BitMatrix result(numRegionsColumn * regionColumns, numRegionsRow * regionRows);
    for (int regionRow = 0; regionRow < numRegionsRow; ++regionRow) {
        const int regionRowOffset = regionRow * regionRows;
        for (int regionColumn = 0; regionColumn < numRegionsColumn; ++regionColumn) {
            const int regionColumnOffset = regionColumn * regionColumns;
            for (int i = 0; i < regionRows; ++i) {
                const int readRowOffset = regionRow * (regionRows + 2) + 1 + i;
                for (int j = 0; j < regionColumns; ++j) {
                    const int readColumnOffset = regionColumn * (regionColumns + 2) + 1 + j;
                    if (bitMatrix.get(readColumnOffset, readRowOffset))
                        result.set(regionColumnOffset + j, regionRowOffset + i);
                }
            }
        }
    }
    return result;
}

// Returns the module at (row, column) and marks it as read. An off-edge position is moved to the
// opposite side, with a shift of the other coordinate that depends on the size mod 8. Example: row
// -1 in a 10-row matrix becomes row 9, and column moves by 4 - ((10 + 4) & 7) = -2; if that makes
// the column negative, the second rule wraps it as well.
bool BitMatrixParser::readModule(int row, int column, int numRows, int numColumns)
{
    // Modules off the top or left edge wrap around to the opposite side.
    if (row < 0) {
        row += numRows;
        column += 4 - ((numRows + 4) & 0x07);
    }
    if (column < 0) {
        column += numColumns;
        row += 4 - ((numColumns + 4) & 0x07);
    }
    if (row < 0 || row >= numRows || column < 0 || column >= numColumns)
        return false; // unreachable for the symbol sizes; keeps a malformed walk inside the matrix
    // The mark is set before the read so that the sweeps in readCodewords never take a shape again
    // at a module a corner or a wrapped shape already used.
    readMappingMatrix_.set(column, row);
    return mappingBitMatrix_.get(column, row);
}

// Reads the shape whose bottom-right module is (row, column): two modules of row - 2, three of row
// - 1 and three of row, with the first module read ending up as bit 7. After eight shifts the
// value is always in 0..255.
int BitMatrixParser::readUtah(int row, int column, int numRows, int numColumns)
{
    static constexpr std::array<std::pair<int, int>, 8> SHAPE{
        {{-2, -2}, {-2, -1}, {-1, -2}, {-1, -1}, {-1, 0}, {0, -2}, {0, -1}, {0, 0}}};
    int value = 0;
    for (const auto& [dr, dc] : SHAPE)
        value = (value << 1) | (readModule(row + dr, column + dc, numRows, numColumns) ? 1 : 0);
    return value;
}

int BitMatrixParser::readCorner(int corner, int numRows, int numColumns)
{
    int value = 0;
    // corner must be 0..3; readCodewords passes only the constants 0 to 3.
    for (const auto& [r, c] : CORNERS[static_cast<size_t>(corner)]) {
        const int row = r < 0 ? numRows + r : r;
        const int column = c < 0 ? numColumns + c : c;
        value = (value << 1) | (readModule(row, column, numRows, numColumns) ? 1 : 0);
    }
    return value;
}

// The walk starts at (4, 0). Each outer pass either reads one corner shape when the position
// matches that corner's trigger, or runs one up-right sweep and one down-left sweep. Off-matrix
// anchors are stepped over rather than read.
std::optional<ByteArray> BitMatrixParser::readCodewords()
{
    if (version_ == nullptr)
        return std::nullopt;
    const int totalCodewords = version_->getTotalCodewords();
    ByteArray result;
    result.reserve(static_cast<size_t>(totalCodewords));

    int row = 4;
    int column = 0;
    const int numRows = mappingBitMatrix_.Height();
    const int numColumns = mappingBitMatrix_.Width();
    std::array<bool, 4> cornerRead{};

    const auto take = [&](int value) { result.push_back(static_cast<uint8_t>(value)); };

    do {
        // Triggers: corner 0 at row numRows, column 0; corner 1 at row numRows - 2 when the width
        // is not a multiple of 4; corner 2 at row numRows + 4, column 2 when the width is a
        // multiple of 8; corner 3 at row numRows - 2 when the width is 4 mod 8. Corners 1 and 3
        // never both apply. For a 10 x 10 matrix, 10 & 3 = 2, so only corners 0 and 1 can fire.
        if (row == numRows && column == 0 && !cornerRead[0]) {
            take(readCorner(0, numRows, numColumns));
            cornerRead[0] = true;
            row -= 2;
            column += 2;
        } else if (row == numRows - 2 && column == 0 && (numColumns & 0x03) != 0 && !cornerRead[1]) {
            take(readCorner(1, numRows, numColumns));
            cornerRead[1] = true;
            row -= 2;
            column += 2;
        } else if (row == numRows + 4 && column == 2 && (numColumns & 0x07) == 0 && !cornerRead[2]) {
            take(readCorner(2, numRows, numColumns));
            cornerRead[2] = true;
            row -= 2;
            column += 2;
        } else if (row == numRows - 2 && column == 0 && (numColumns & 0x07) == 4 && !cornerRead[3]) {
            take(readCorner(3, numRows, numColumns));
            cornerRead[3] = true;
            row -= 2;
            column += 2;
        } else {
            // Sweep up and to the right.
            do {
                // Anchors below the bottom or left of column 0 are skipped, and so are anchors
                // already marked by a corner or a wrapped shape.
                if (row < numRows && column >= 0 && !readMappingMatrix_.get(column, row))
                    take(readUtah(row, column, numRows, numColumns));
                row -= 2;
                column += 2;
            } while (row >= 0 && column < numColumns);
            // Moves the position from just past the top-right edge to the start of the next
            // diagonal, which is then swept down-left.
            row += 1;
            column += 3;
            // Sweep down and to the left.
            do {
                if (row >= 0 && column < numColumns && !readMappingMatrix_.get(column, row))
                    take(readUtah(row, column, numRows, numColumns));
                row += 2;
                column -= 2;
            } while (row < numRows && column >= 0);
            row += 3;
            column += 1;
        }
    } while (row < numRows || column < numColumns);

    // The shapes read must number exactly the version's total codewords; otherwise nullopt is
    // returned, so DataBlock::getDataBlocks only ever gets a stream of the right length from here.
    if (static_cast<int>(result.size()) != totalCodewords)
        return std::nullopt;
    return result;
}

} // namespace Barvik::Datamatrix::Internal
