#pragma once
// Forced compaction modes, and the column and row limits, of the PDF417 writer.

namespace Barvik::PDF417::Internal {

enum class Compaction { AUTO = 0, TEXT = 1, BYTE = 2, NUMERIC = 3 };

/// Level n adds 2^(n+1) error-correction codewords.
enum class PDF417ErrorCorrectionLevel { L0 = 0, L1, L2, L3, L4, L5, L6, L7, L8 };

/// Allowed data columns and rows of a symbol.
struct Dimensions {
    int MinCols = 0;
    int MaxCols = 0;
    int MinRows = 0;
    int MaxRows = 0;

    Dimensions(int minCols, int maxCols, int minRows, int maxRows)
        : MinCols(minCols), MaxCols(maxCols), MinRows(minRows), MaxRows(maxRows)
    {}
    bool operator==(const Dimensions&) const = default;
};

} // namespace Barvik::PDF417::Internal
