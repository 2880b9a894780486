#pragma once
// An encoded QR symbol: the choices the encoder made and the final module matrix.

#include "barvik/qrcode/decoder/ErrorCorrectionLevel.h"
#include "barvik/qrcode/decoder/Mode.h"
#include "barvik/qrcode/decoder/Version.h"
#include "barvik/qrcode/encoder/ByteMatrix.h"

#include <optional>
#include <string>

namespace Barvik::QrCode::Internal {

class QRCode final {
public:
    static constexpr int NUM_MASK_PATTERNS = 8;

    // mode() and version() are camelCase because their PascalCase names are types.
    /// The segment mode of the whole content.
    const std::optional<Mode>& mode() const { return mode_; }
    void setMode(const Mode& mode) { mode_ = mode; }
    const std::optional<ErrorCorrectionLevel>& ECLevel() const { return ecLevel_; }
    void setECLevel(const ErrorCorrectionLevel& level) { ecLevel_ = level; }
    const std::optional<Version>& version() const { return version_; }
    void setVersion(const Version& version) { version_ = version; }
    /// 0..7, or -1 until chosen.
    int MaskPattern() const { return maskPattern_; }
    void setMaskPattern(int mask) { maskPattern_ = mask; }
    /// The laid-out modules (0 light, 1 dark), absent until built.
    const std::optional<ByteMatrix>& Matrix() const { return matrix_; }
    void setMatrix(ByteMatrix matrix) { matrix_ = std::move(matrix); }

    static bool isValidMaskPattern(int maskPattern) { return maskPattern >= 0 && maskPattern < NUM_MASK_PATTERNS; }

    std::string ToString() const;

private:
    std::optional<Mode> mode_;
    std::optional<ErrorCorrectionLevel> ecLevel_;
    std::optional<Version> version_;
    int maskPattern_ = -1;
    std::optional<ByteMatrix> matrix_;
};

} // namespace Barvik::QrCode::Internal
