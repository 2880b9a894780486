#pragma once
// Symbol dimensions and error-correction level as told by the row indicators.

namespace Barvik::PDF417::Internal {

struct BarcodeMetadata {
    int ColumnCount = 0;
    int ErrorCorrectionLevel = 0;
    int RowCountUpper = 0;
    int RowCountLower = 0;

    int RowCount() const { return RowCountUpper + RowCountLower; }
};

} // namespace Barvik::PDF417::Internal
