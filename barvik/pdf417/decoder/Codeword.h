#pragma once
// One codeword found in an image row: where it lies, its cluster, value and symbol row.

namespace Barvik::PDF417::Internal {

struct Codeword {
    static constexpr int BARCODE_ROW_UNKNOWN = -1;

    int StartX = 0;
    /// The column after its last module.
    int EndX = 0;
    /// Cluster number 0, 3 or 6.
    int Bucket = 0;
    /// Codeword value 0..928.
    int Value = 0;
    int RowNumber = BARCODE_ROW_UNKNOWN;

    int Width() const { return EndX - StartX; }
    /// Rows cycle through the clusters 0, 3, 6.
    bool IsValidRowNumber(int rowNumber) const
    {
        return rowNumber != BARCODE_ROW_UNKNOWN && Bucket == (rowNumber % 3) * 3;
    }
    bool HasValidRowNumber() const { return IsValidRowNumber(RowNumber); }
    /// A row indicator codeword names its own row.
    void setRowNumberAsRowIndicatorColumn() { RowNumber = (Value / 30) * 3 + Bucket / 3; }
};

} // namespace Barvik::PDF417::Internal
