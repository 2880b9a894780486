/*
 * Holds the table of the 30 symbol sizes, with their data region sizes and block structure, and
 * finds a version by exact module dimensions. blocks() builds the one-group case; only version 24
 * spells out two groups. Each Version constructor sums count * (data + ecCodewords) over its
 * groups into totalCodewords_ at compile time, so version 1 has 1 * (3 + 5) = 8 codewords.
 */
#include "barvik/datamatrix/decoder/Version.h"

namespace Barvik::Datamatrix::Internal {

namespace {

// The second group is zeroed and numGroups is 1, so only the first group counts.
constexpr Version::ECBlocks blocks(int ecCodewords, int count, int dataCodewords)
{
    return {ecCodewords, {{{count, dataCodewords}, {0, 0}}}, 1};
}

// Each row: version number, symbol rows, symbol columns, region rows, region columns, blocks. For
// version 10, 32 / 14 gives 2 x 2 regions.
constexpr std::array<Version, 30> VERSIONS{{
    {1, 10, 10, 8, 8, blocks(5, 1, 3)},
    {2, 12, 12, 10, 10, blocks(7, 1, 5)},
    {3, 14, 14, 12, 12, blocks(10, 1, 8)},
    {4, 16, 16, 14, 14, blocks(12, 1, 12)},
    {5, 18, 18, 16, 16, blocks(14, 1, 18)},
    {6, 20, 20, 18, 18, blocks(18, 1, 22)},
    {7, 22, 22, 20, 20, blocks(20, 1, 30)},
    {8, 24, 24, 22, 22, blocks(24, 1, 36)},
    {9, 26, 26, 24, 24, blocks(28, 1, 44)},
    {10, 32, 32, 14, 14, blocks(36, 1, 62)},
    {11, 36, 36, 16, 16, blocks(42, 1, 86)},
    {12, 40, 40, 18, 18, blocks(48, 1, 114)},
    {13, 44, 44, 20, 20, blocks(56, 1, 144)},
    {14, 48, 48, 22, 22, blocks(68, 1, 174)},
    {15, 52, 52, 24, 24, blocks(42, 2, 102)},
    {16, 64, 64, 14, 14, blocks(56, 2, 140)},
    {17, 72, 72, 16, 16, blocks(36, 4, 92)},
    {18, 80, 80, 18, 18, blocks(48, 4, 114)},
    {19, 88, 88, 20, 20, blocks(56, 4, 144)},
    {20, 96, 96, 22, 22, blocks(68, 4, 174)},
    {21, 104, 104, 24, 24, blocks(56, 6, 136)},
    {22, 120, 120, 18, 18, blocks(68, 6, 175)},
    {23, 132, 132, 20, 20, blocks(62, 8, 163)},
    {24, 144, 144, 22, 22, {62, {{{8, 156}, {2, 155}}}, 2}},
    {25, 8, 18, 6, 16, blocks(7, 1, 5)},
    {26, 8, 32, 6, 14, blocks(11, 1, 10)},
    {27, 12, 26, 10, 24, blocks(14, 1, 16)},
    {28, 12, 36, 10, 16, blocks(18, 1, 22)},
    {29, 16, 36, 14, 16, blocks(24, 1, 32)},
    {30, 16, 48, 14, 22, blocks(28, 1, 49)},
}};

} // namespace

const std::array<Version, 30>& Version::versions()
{
    return VERSIONS;
}

// Odd sizes are rejected at once; otherwise it does a linear search. The pointer returned points
// into the static table and stays valid for the life of the program.
const Version* Version::getVersionForDimensions(int numRows, int numColumns)
{
    if ((numRows & 1) != 0 || (numColumns & 1) != 0)
        return nullptr;
    for (const Version& version : VERSIONS)
        if (version.symbolSizeRows_ == numRows && version.symbolSizeColumns_ == numColumns)
            return &version;
    return nullptr;
}

} // namespace Barvik::Datamatrix::Internal
