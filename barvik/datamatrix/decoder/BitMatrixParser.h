#pragma once
// Reads the codewords of a sampled symbol in placement order, corner shapes included.

#include "barvik/common/BitMatrix.h"
#include "barvik/core/Result.h"
#include "barvik/datamatrix/decoder/Version.h"

#include <optional>

namespace Barvik::Datamatrix::Internal {

class BitMatrixParser final {
public:
    /// `bitMatrix` holds one bit per module of the whole symbol, borders included.
    explicit BitMatrixParser(const Common::BitMatrix& bitMatrix);

    /// nullptr when the matrix has no symbol size.
    const Version* getVersion() const { return version_; }

    /// All codewords of the symbol (data and error correction, interleaved), or nullopt when the
    /// matrix is no symbol. Call once per parser.
    std::optional<ByteArray> readCodewords();

    /// The data regions put together without their finder and clock borders.
    static Common::BitMatrix extractDataRegion(const Common::BitMatrix& bitMatrix, const Version& version);

private:
    bool readModule(int row, int column, int numRows, int numColumns);
    int readUtah(int row, int column, int numRows, int numColumns);
    int readCorner(int corner, int numRows, int numColumns);

    const Version* version_ = nullptr;
    Common::BitMatrix mappingBitMatrix_;
    Common::BitMatrix readMappingMatrix_;
};

} // namespace Barvik::Datamatrix::Internal
