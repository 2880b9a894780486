/*
 * Holds the 40 constant Version objects built from the alignment-centre and block tables, and
 * answers lookups by version number, by symbol width and by the 18-bit version information read
 * from a symbol. Each Version views its row of alignment centres through a span, so it relies on
 * the namespace-scope APC arrays staying alive. A compile-time check stops the build if any row's
 * error-correction levels disagree on the codeword count. buildFunctionPattern marks the function
 * modules of one version's grid.
 */
#include "barvik/qrcode/decoder/Version.h"

#include "barvik/core/Exceptions.h"
#include "barvik/qrcode/decoder/FormatInformation.h"

#include <limits>

namespace Barvik::QrCode::Internal {

namespace {

using ECB = Version::ECB;
using ECBlocks = Version::ECBlocks;

// Alignment-pattern centre coordinates per version (ISO/IEC 18004 Table E.1).
constexpr std::array<int, 0> APC1{};
// Each list starts at 6 and ends 7 modules before the far edge: version 2 is 17 + 8 = 25 wide and
// ends at 18, and version 40 is 177 wide and ends at 170.
constexpr std::array APC2{6, 18};
constexpr std::array APC3{6, 22};
constexpr std::array APC4{6, 26};
constexpr std::array APC5{6, 30};
constexpr std::array APC6{6, 34};
constexpr std::array APC7{6, 22, 38};
constexpr std::array APC8{6, 24, 42};
constexpr std::array APC9{6, 26, 46};
constexpr std::array APC10{6, 28, 50};
constexpr std::array APC11{6, 30, 54};
constexpr std::array APC12{6, 32, 58};
constexpr std::array APC13{6, 34, 62};
constexpr std::array APC14{6, 26, 46, 66};
constexpr std::array APC15{6, 26, 48, 70};
constexpr std::array APC16{6, 26, 50, 74};
constexpr std::array APC17{6, 30, 54, 78};
constexpr std::array APC18{6, 30, 56, 82};
constexpr std::array APC19{6, 30, 58, 86};
constexpr std::array APC20{6, 34, 62, 90};
constexpr std::array APC21{6, 28, 50, 72, 94};
constexpr std::array APC22{6, 26, 50, 74, 98};
constexpr std::array APC23{6, 30, 54, 78, 102};
constexpr std::array APC24{6, 28, 54, 80, 106};
constexpr std::array APC25{6, 32, 58, 84, 110};
constexpr std::array APC26{6, 30, 58, 86, 114};
constexpr std::array APC27{6, 34, 62, 90, 118};
constexpr std::array APC28{6, 26, 50, 74, 98, 122};
constexpr std::array APC29{6, 30, 54, 78, 102, 126};
constexpr std::array APC30{6, 26, 52, 78, 104, 130};
constexpr std::array APC31{6, 30, 56, 82, 108, 134};
constexpr std::array APC32{6, 34, 60, 86, 112, 138};
constexpr std::array APC33{6, 30, 58, 86, 114, 142};
constexpr std::array APC34{6, 34, 62, 90, 118, 146};
constexpr std::array APC35{6, 30, 54, 78, 102, 126, 150};
constexpr std::array APC36{6, 24, 50, 76, 102, 128, 154};
constexpr std::array APC37{6, 28, 54, 80, 106, 132, 158};
constexpr std::array APC38{6, 32, 58, 84, 110, 136, 162};
constexpr std::array APC39{6, 26, 54, 82, 110, 138, 166};
constexpr std::array APC40{6, 30, 58, 86, 114, 142, 170};

// Error-correction characteristics (ISO/IEC 18004 Table 9): per level L, M, Q, H the EC codewords
// per block followed by (block count, data codewords per block) for each block size.
// clang-format off
constexpr std::array<Version, 40> VERSIONS{{
    {1, APC1, {{{7, {1, 19}}, {10, {1, 16}}, {13, {1, 13}}, {17, {1, 9}}}}},
    {2, APC2, {{{10, {1, 34}}, {16, {1, 28}}, {22, {1, 22}}, {28, {1, 16}}}}},
    {3, APC3, {{{15, {1, 55}}, {26, {1, 44}}, {18, {2, 17}}, {22, {2, 13}}}}},
    {4, APC4, {{{20, {1, 80}}, {18, {2, 32}}, {26, {2, 24}}, {16, {4, 9}}}}},
    {5, APC5, {{{26, {1, 108}}, {24, {2, 43}}, {18, {2, 15}, {2, 16}}, {22, {2, 11}, {2, 12}}}}},
    {6, APC6, {{{18, {2, 68}}, {16, {4, 27}}, {24, {4, 19}}, {28, {4, 15}}}}},
    {7, APC7, {{{20, {2, 78}}, {18, {4, 31}}, {18, {2, 14}, {4, 15}}, {26, {4, 13}, {1, 14}}}}},
    {8, APC8, {{{24, {2, 97}}, {22, {2, 38}, {2, 39}}, {22, {4, 18}, {2, 19}}, {26, {4, 14}, {2, 15}}}}},
    {9, APC9, {{{30, {2, 116}}, {22, {3, 36}, {2, 37}}, {20, {4, 16}, {4, 17}}, {24, {4, 12}, {4, 13}}}}},
    {10, APC10, {{{18, {2, 68}, {2, 69}}, {26, {4, 43}, {1, 44}}, {24, {6, 19}, {2, 20}}, {28, {6, 15}, {2, 16}}}}},
    {11, APC11, {{{20, {4, 81}}, {30, {1, 50}, {4, 51}}, {28, {4, 22}, {4, 23}}, {24, {3, 12}, {8, 13}}}}},
    {12, APC12, {{{24, {2, 92}, {2, 93}}, {22, {6, 36}, {2, 37}}, {26, {4, 20}, {6, 21}}, {28, {7, 14}, {4, 15}}}}},
    {13, APC13, {{{26, {4, 107}}, {22, {8, 37}, {1, 38}}, {24, {8, 20}, {4, 21}}, {22, {12, 11}, {4, 12}}}}},
    {14, APC14, {{{30, {3, 115}, {1, 116}}, {24, {4, 40}, {5, 41}}, {20, {11, 16}, {5, 17}}, {24, {11, 12}, {5, 13}}}}},
    {15, APC15, {{{22, {5, 87}, {1, 88}}, {24, {5, 41}, {5, 42}}, {30, {5, 24}, {7, 25}}, {24, {11, 12}, {7, 13}}}}},
    {16, APC16, {{{24, {5, 98}, {1, 99}}, {28, {7, 45}, {3, 46}}, {24, {15, 19}, {2, 20}}, {30, {3, 15}, {13, 16}}}}},
    {17, APC17, {{{28, {1, 107}, {5, 108}}, {28, {10, 46}, {1, 47}}, {28, {1, 22}, {15, 23}}, {28, {2, 14}, {17, 15}}}}},
    {18, APC18, {{{30, {5, 120}, {1, 121}}, {26, {9, 43}, {4, 44}}, {28, {17, 22}, {1, 23}}, {28, {2, 14}, {19, 15}}}}},
    {19, APC19, {{{28, {3, 113}, {4, 114}}, {26, {3, 44}, {11, 45}}, {26, {17, 21}, {4, 22}}, {26, {9, 13}, {16, 14}}}}},
    {20, APC20, {{{28, {3, 107}, {5, 108}}, {26, {3, 41}, {13, 42}}, {30, {15, 24}, {5, 25}}, {28, {15, 15}, {10, 16}}}}},
    {21, APC21, {{{28, {4, 116}, {4, 117}}, {26, {17, 42}}, {28, {17, 22}, {6, 23}}, {30, {19, 16}, {6, 17}}}}},
    {22, APC22, {{{28, {2, 111}, {7, 112}}, {28, {17, 46}}, {30, {7, 24}, {16, 25}}, {24, {34, 13}}}}},
    {23, APC23, {{{30, {4, 121}, {5, 122}}, {28, {4, 47}, {14, 48}}, {30, {11, 24}, {14, 25}}, {30, {16, 15}, {14, 16}}}}},
    {24, APC24, {{{30, {6, 117}, {4, 118}}, {28, {6, 45}, {14, 46}}, {30, {11, 24}, {16, 25}}, {30, {30, 16}, {2, 17}}}}},
    {25, APC25, {{{26, {8, 106}, {4, 107}}, {28, {8, 47}, {13, 48}}, {30, {7, 24}, {22, 25}}, {30, {22, 15}, {13, 16}}}}},
    {26, APC26, {{{28, {10, 114}, {2, 115}}, {28, {19, 46}, {4, 47}}, {28, {28, 22}, {6, 23}}, {30, {33, 16}, {4, 17}}}}},
    {27, APC27, {{{30, {8, 122}, {4, 123}}, {28, {22, 45}, {3, 46}}, {30, {8, 23}, {26, 24}}, {30, {12, 15}, {28, 16}}}}},
    {28, APC28, {{{30, {3, 117}, {10, 118}}, {28, {3, 45}, {23, 46}}, {30, {4, 24}, {31, 25}}, {30, {11, 15}, {31, 16}}}}},
    {29, APC29, {{{30, {7, 116}, {7, 117}}, {28, {21, 45}, {7, 46}}, {30, {1, 23}, {37, 24}}, {30, {19, 15}, {26, 16}}}}},
    {30, APC30, {{{30, {5, 115}, {10, 116}}, {28, {19, 47}, {10, 48}}, {30, {15, 24}, {25, 25}}, {30, {23, 15}, {25, 16}}}}},
    {31, APC31, {{{30, {13, 115}, {3, 116}}, {28, {2, 46}, {29, 47}}, {30, {42, 24}, {1, 25}}, {30, {23, 15}, {28, 16}}}}},
    {32, APC32, {{{30, {17, 115}}, {28, {10, 46}, {23, 47}}, {30, {10, 24}, {35, 25}}, {30, {19, 15}, {35, 16}}}}},
    {33, APC33, {{{30, {17, 115}, {1, 116}}, {28, {14, 46}, {21, 47}}, {30, {29, 24}, {19, 25}}, {30, {11, 15}, {46, 16}}}}},
    {34, APC34, {{{30, {13, 115}, {6, 116}}, {28, {14, 46}, {23, 47}}, {30, {44, 24}, {7, 25}}, {30, {59, 16}, {1, 17}}}}},
    {35, APC35, {{{30, {12, 121}, {7, 122}}, {28, {12, 47}, {26, 48}}, {30, {39, 24}, {14, 25}}, {30, {22, 15}, {41, 16}}}}},
    {36, APC36, {{{30, {6, 121}, {14, 122}}, {28, {6, 47}, {34, 48}}, {30, {46, 24}, {10, 25}}, {30, {2, 15}, {64, 16}}}}},
    {37, APC37, {{{30, {17, 122}, {4, 123}}, {28, {29, 46}, {14, 47}}, {30, {49, 24}, {10, 25}}, {30, {24, 15}, {46, 16}}}}},
    {38, APC38, {{{30, {4, 122}, {18, 123}}, {28, {13, 46}, {32, 47}}, {30, {48, 24}, {14, 25}}, {30, {42, 15}, {32, 16}}}}},
    {39, APC39, {{{30, {20, 117}, {4, 118}}, {28, {40, 47}, {7, 48}}, {30, {43, 24}, {22, 25}}, {30, {10, 15}, {67, 16}}}}},
    {40, APC40, {{{30, {19, 118}, {6, 119}}, {28, {18, 47}, {31, 48}}, {30, {34, 24}, {34, 25}}, {30, {20, 15}, {61, 16}}}}},
}};
// clang-format on

// Every level of a version must describe the same number of codewords.
constexpr bool levelsAgree()
{
    // The constructor sums only the first of the four block lists into TotalCodewords, so this
    // loop checks the other three against it. A wrong entry in VERSIONS then fails the
    // static_assert below at compile time.
    for (const Version& version : VERSIONS) {
        for (const ErrorCorrectionLevel* level : {&ErrorCorrectionLevel::M, &ErrorCorrectionLevel::Q, &ErrorCorrectionLevel::H}) {
            const ECBlocks& blocks = version.getECBlocksForLevel(*level);
            int total = 0;
            for (const ECB& ecb : blocks.getECBlocks())
                total += ecb.Count() * (ecb.DataCodewords() + blocks.ECCodewordsPerBlock());
            if (total != version.TotalCodewords())
                return false;
        }
    }
    // The loop only compares levels with each other, so the first and last rows are also pinned to
    // fixed totals. For version 40 the first list gives 19 * 148 + 6 * 149 = 2812 + 894 = 3706.
    return VERSIONS[0].TotalCodewords() == 26 && VERSIONS[39].TotalCodewords() == 3706;
}
static_assert(levelsAgree());

} // namespace

// Version number (6 bits) followed by the BCH(18,6) remainder over 0x1F25 (ISO/IEC 18004 Table D.1).
constexpr std::array<int, 34> Version::VERSION_DECODE_INFO{
    0x07C94, 0x085BC, 0x09A99, 0x0A4D3, 0x0BBF6, 0x0C762, 0x0D847, 0x0E60D, 0x0F928, 0x10B78, 0x1145D, 0x12A17,
    0x13532, 0x149A6, 0x15683, 0x168C9, 0x177EC, 0x18EC4, 0x191E1, 0x1AFAB, 0x1B08E, 0x1CC1A, 0x1D33F, 0x1ED75,
    0x1F250, 0x209D5, 0x216F0, 0x228BA, 0x2379F, 0x24B0B, 0x2542E, 0x26A64, 0x27541, 0x28C69,
};

const Version& Version::getVersionForNumber(int versionNumber)
{
    // The table is indexed from 0, so version n is stored at n - 1.
    if (versionNumber < 1 || versionNumber > static_cast<int>(VERSIONS.size()))
        throw ArgumentException("");
    return VERSIONS[static_cast<size_t>(versionNumber - 1)];
}

std::optional<Version> Version::getProvisionalVersionForDimension(int dimension)
{
    // Widths are 17 + 4 * version, so every valid width leaves remainder 1. In C++ a negative
    // width leaves a remainder of 0 or below, so it is rejected here too.
    if (dimension % 4 != 1)
        return std::nullopt;
    // Example: 21 gives (21 - 17) >> 2 = 1 and 177 gives 40. Width 17 gives 0 and 181 gives 41,
    // and the range check below rejects both.
    const int versionNumber = (dimension - 17) >> 2;
    if (versionNumber < 1 || versionNumber > static_cast<int>(VERSIONS.size()))
        return std::nullopt;
    return VERSIONS[static_cast<size_t>(versionNumber - 1)];
}

std::optional<Version> Version::decodeVersionInformation(int versionBits)
{
    // The first entry always differs by at most 32 bits, so it replaces this start value and
    // bestVersion is set once the loop has run.
    int bestDifference = std::numeric_limits<int>::max();
    int bestVersion = 0;
    // Entry i holds the pattern for version i + 7. An exact match ends the search at once without
    // counting bits.
    for (size_t i = 0; i < VERSION_DECODE_INFO.size(); ++i) {
        const int targetVersion = VERSION_DECODE_INFO[i];
        if (targetVersion == versionBits)
            return getVersionForNumber(static_cast<int>(i) + 7);
        const int bitsDifference = FormatInformation::numBitsDiffering(versionBits, targetVersion);
        // The strict less-than keeps the lowest version among equally distant entries. Example:
        // input one flip away from entry 0 and farther from all others gives bestDifference 1 and
        // version 7.
        if (bitsDifference < bestDifference) {
            bestVersion = static_cast<int>(i) + 7;
            bestDifference = bitsDifference;
        }
    }
    // Up to three bit errors are within the code's correction capacity.
    if (bestDifference <= 3)
        return getVersionForNumber(bestVersion);
    // The input is more than three bits from every entry, so no version is chosen.
    return std::nullopt;
}

Common::BitMatrix Version::buildFunctionPattern() const
{
    const int dimension = DimensionForVersion();
    // The existing comments on the version areas show setRegion taking left, top, width, height.
    Common::BitMatrix bitMatrix(dimension);

    // Finder patterns with their separators and the format information areas.
    bitMatrix.setRegion(0, 0, 9, 9);
    // Version 1 example, width 21: the top-left block covers rows and columns 0..8. This one
    // covers columns 13..20 and rows 0..8, and the next one covers columns 0..8 and rows 13..20.
    bitMatrix.setRegion(dimension - 8, 0, 8, 9);
    bitMatrix.setRegion(0, dimension - 8, 9, 8);

    // Alignment patterns, except the three positions covered by finder patterns.
    const int max = static_cast<int>(alignmentPatternCenters_.size());
    // Every pair of listed centres is a pattern position: x picks the top row (centre - 2) and y
    // the left column, and each pattern is a 5 by 5 block.
    for (int x = 0; x < max; ++x) {
        const int i = alignmentPatternCenters_[static_cast<size_t>(x)] - 2;
        for (int y = 0; y < max; ++y) {
            // The skipped pairs are top-left (first, first), top-right (first row, last column)
            // and bottom-left (last row, first column). Version 2 has centres 6 and 18, so only
            // the pattern at rows and columns 16..20 is marked. Version 1 has no centres and marks
            // none.
            if ((x == 0 && (y == 0 || y == max - 1)) || (x == max - 1 && y == 0))
                continue;
            bitMatrix.setRegion(alignmentPatternCenters_[static_cast<size_t>(y)] - 2, i, 5, 5);
        }
    }

    // Timing patterns.
    bitMatrix.setRegion(6, 9, 1, dimension - 17);
    // The timing lines run along row and column 6 between the format areas. For width 21 they
    // cover 21 - 17 = 4 modules, from 9 to 12.
    bitMatrix.setRegion(9, 6, dimension - 17, 1);

    // Only versions 7 and up carry version information, which is why VERSION_DECODE_INFO starts at
    // version 7. Each block is 6 by 3 modules; for version 7, width 45, the top-right one spans
    // columns 34..36 and rows 0..5.
    if (versionNumber_ > 6) {
        // Version information, top-right and bottom-left.
        bitMatrix.setRegion(dimension - 11, 0, 3, 6);
        bitMatrix.setRegion(0, dimension - 11, 6, 3);
    }
    return bitMatrix;
}

} // namespace Barvik::QrCode::Internal
