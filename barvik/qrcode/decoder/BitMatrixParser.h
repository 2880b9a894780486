#pragma once
// Reads format information, version and codewords from a sampled QR symbol (one bit per module).

#include "barvik/common/BitMatrix.h"
#include "barvik/core/ResultMetadataType.h"
#include "barvik/qrcode/decoder/FormatInformation.h"
#include "barvik/qrcode/decoder/Version.h"

#include <optional>

namespace Barvik::QrCode::Internal {

/// Works on the caller's matrix in place: readCodewords() removes the data mask, remask() puts it
/// back and mirror() transposes the matrix. The matrix must outlive the parser.
class BitMatrixParser final {
public:
    /// No parser unless the matrix is square with a side of the form 4k + 1 of at least 21.
    static std::optional<BitMatrixParser> createBitMatrixParser(Common::BitMatrix& bitMatrix);
    /// Whether the format information of `bitMatrix` reads as it is or transposed (mirrored);
    /// without it no decode can succeed. Looks only at row 8 and column 8.
    static bool formatInformationReadable(Common::BitMatrix& bitMatrix);
    /// Whether the version information of a grid (only its version blocks need be set) names a
    /// version of the grid's dimension, read either way round, as decoding reads it.
    static bool versionInformationReadable(Common::BitMatrix& bitMatrix);

    /// The format information from the two copies around the finder patterns (cached).
    std::optional<FormatInformation> readFormatInformation();
    /// The version: from the dimension up to version 6, from either version-information block
    /// above (cached).
    std::optional<Version> readVersion();
    /// Unmasks the matrix and reads the data and EC codewords in placement order.
    std::optional<ByteArray> readCodewords();
    /// Applies the data mask again, undoing the unmasking of readCodewords().
    void remask();
    /// Reads the function areas transposed from now on, and forgets cached version and format.
    void setMirror(bool mirror);
    /// Transposes the matrix in place.
    void mirror();

private:
    explicit BitMatrixParser(Common::BitMatrix& bitMatrix) : bitMatrix_(&bitMatrix) {}
    int copyBit(int i, int j, int versionBits) const;

    Common::BitMatrix* bitMatrix_; // never null
    std::optional<Version> parsedVersion_;
    std::optional<FormatInformation> parsedFormatInfo_;
    bool mirrored_ = false;
};

} // namespace Barvik::QrCode::Internal
