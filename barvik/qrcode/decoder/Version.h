#pragma once
// The 40 QR versions: size, alignment-pattern positions and Reed-Solomon block structure per
// error-correction level (ISO/IEC 18004 Table 9 and Annex E).

#include "barvik/common/BitMatrix.h"
#include "barvik/qrcode/decoder/ErrorCorrectionLevel.h"

#include <array>
#include <optional>
#include <span>
#include <string>

namespace Barvik::QrCode::Internal {

class Version {
public:
    /// `count` blocks of `dataCodewords` data codewords each.
    class ECB {
    public:
        constexpr ECB() = default;
        constexpr ECB(int count, int dataCodewords) : count_(count), dataCodewords_(dataCodewords) {}
        constexpr int Count() const { return count_; }
        constexpr int DataCodewords() const { return dataCodewords_; }

    private:
        int count_ = 0;
        int dataCodewords_ = 0;
    };

    /// The block structure of one level: one or two block sizes sharing one EC codeword count.
    /// Where there are two sizes the shorter blocks come first.
    class ECBlocks {
    public:
        constexpr ECBlocks() = default;
        constexpr ECBlocks(int ecCodewordsPerBlock, ECB first)
            : ecCodewordsPerBlock_(ecCodewordsPerBlock), ecBlocks_{first, ECB{}}, numSizes_(1) {}
        constexpr ECBlocks(int ecCodewordsPerBlock, ECB first, ECB second)
            : ecCodewordsPerBlock_(ecCodewordsPerBlock), ecBlocks_{first, second}, numSizes_(2) {}

        constexpr int ECCodewordsPerBlock() const { return ecCodewordsPerBlock_; }
        constexpr int NumBlocks() const
        {
            int total = 0;
            for (const ECB& ecb : getECBlocks())
                total += ecb.Count();
            return total;
        }
        constexpr int TotalECCodewords() const { return ecCodewordsPerBlock_ * NumBlocks(); }
        /// One or two entries. The span views this object.
        constexpr std::span<const ECB> getECBlocks() const
        {
            return std::span<const ECB>(ecBlocks_.data(), static_cast<size_t>(numSizes_));
        }

    private:
        int ecCodewordsPerBlock_ = 0;
        std::array<ECB, 2> ecBlocks_{};
        int numSizes_ = 0;
    };

    constexpr Version(int versionNumber, std::span<const int> alignmentPatternCenters,
                      const std::array<ECBlocks, 4>& ecBlocks)
        : versionNumber_(versionNumber), alignmentPatternCenters_(alignmentPatternCenters), ecBlocks_(ecBlocks)
    {
        for (const ECB& ecb : ecBlocks_[0].getECBlocks())
            totalCodewords_ += ecb.Count() * (ecb.DataCodewords() + ecBlocks_[0].ECCodewordsPerBlock());
    }

    /// 1..40.
    constexpr int VersionNumber() const { return versionNumber_; }
    /// Row/column coordinates of the alignment-pattern centres; empty for version 1.
    constexpr std::span<const int> AlignmentPatternCenters() const { return alignmentPatternCenters_; }
    /// Data plus EC codewords; the same for every level.
    constexpr int TotalCodewords() const { return totalCodewords_; }
    /// Modules per side: 17 + 4 * version.
    constexpr int DimensionForVersion() const { return 17 + 4 * versionNumber_; }
    constexpr const ECBlocks& getECBlocksForLevel(const ErrorCorrectionLevel& ecLevel) const
    {
        return ecBlocks_[static_cast<size_t>(ecLevel.ordinal())];
    }

    /// A square matrix of the version's dimension with every function module set (finder patterns
    /// with separators and format areas, alignment and timing patterns, version areas).
    Common::BitMatrix buildFunctionPattern() const;

    /// The version number in decimal.
    std::string ToString() const { return std::to_string(versionNumber_); }
    constexpr bool operator==(const Version& other) const { return versionNumber_ == other.versionNumber_; }

    /// Throws ArgumentException (no message) outside 1..40.
    static const Version& getVersionForNumber(int versionNumber);
    /// The version of a symbol `dimension` modules wide, or nullopt when no version has that size.
    static std::optional<Version> getProvisionalVersionForDimension(int dimension);
    /// The version whose 18-bit version information is at most 3 bits from `versionBits`.
    static std::optional<Version> decodeVersionInformation(int versionBits);

    /// The 18-bit version information of versions 7 to 40, in order.
    static const std::array<int, 34> VERSION_DECODE_INFO;

private:
    int versionNumber_;
    std::span<const int> alignmentPatternCenters_;
    std::array<ECBlocks, 4> ecBlocks_;
    int totalCodewords_ = 0;
};

} // namespace Barvik::QrCode::Internal
