#pragma once
// The four QR error-correction levels and their two-bit code in the format information.

#include <string>
#include <string_view>

namespace Barvik::QrCode::Internal {

class ErrorCorrectionLevel {
public:
    /// ~7 % of the codewords can be restored.
    static const ErrorCorrectionLevel L;
    /// ~15 %.
    static const ErrorCorrectionLevel M;
    /// ~25 %.
    static const ErrorCorrectionLevel Q;
    /// ~30 %.
    static const ErrorCorrectionLevel H;

    /// 0 for L, 1 for M, 2 for Q, 3 for H (the index of the level in the version tables).
    constexpr int ordinal() const { return ordinal_; }
    /// The level's two bits in the format information (L = 1, M = 0, Q = 3, H = 2).
    constexpr int Bits() const { return bits_; }
    /// "L", "M", "Q" or "H".
    constexpr std::string_view Name() const { return name_; }
    std::string ToString() const { return std::string(name_); }

    /// The level encoded by `bits`; throws ArgumentException (no message) outside 0..3.
    static const ErrorCorrectionLevel& forBits(int bits);

    constexpr bool operator==(const ErrorCorrectionLevel& other) const { return ordinal_ == other.ordinal_; }

private:
    constexpr ErrorCorrectionLevel(int ordinal, int bits, std::string_view name)
        : ordinal_(ordinal), bits_(bits), name_(name) {}

    int ordinal_;
    int bits_;
    std::string_view name_;
};

inline constexpr ErrorCorrectionLevel ErrorCorrectionLevel::L{0, 0x01, "L"};
inline constexpr ErrorCorrectionLevel ErrorCorrectionLevel::M{1, 0x00, "M"};
inline constexpr ErrorCorrectionLevel ErrorCorrectionLevel::Q{2, 0x03, "Q"};
inline constexpr ErrorCorrectionLevel ErrorCorrectionLevel::H{3, 0x02, "H"};

} // namespace Barvik::QrCode::Internal
