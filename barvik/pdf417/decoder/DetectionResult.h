#pragma once
// The columns of one symbol as read from the image, and the row numbering of their codewords.

#include "barvik/pdf417/decoder/BarcodeMetadata.h"
#include "barvik/pdf417/decoder/BoundingBox.h"
#include "barvik/pdf417/decoder/DetectionResultColumn.h"
#include "barvik/pdf417/decoder/DetectionResultRowIndicatorColumn.h"

#include <memory>
#include <vector>

namespace Barvik::PDF417::Internal {

class DetectionResult {
public:
    static constexpr int ADJUST_ROW_NUMBER_SKIP = 2;
    /// Passes of row-number propagation; real symbols settle in a few.
    static constexpr int MAX_ADJUST_PASSES = 16;

    DetectionResult(const BarcodeMetadata& metadata, const BoundingBox& box);

    const BarcodeMetadata& Metadata() const { return metadata_; }
    int ColumnCount() const { return metadata_.ColumnCount; }
    int RowCount() const { return metadata_.RowCount(); }
    int ErrorCorrectionLevel() const { return metadata_.ErrorCorrectionLevel; }
    const BoundingBox& Box() const { return box_; }
    void setBox(const BoundingBox& box) { box_ = box; }

    /// Index 0 the left row indicator, 1..ColumnCount the data, ColumnCount + 1 the right row
    /// indicator; entries may be empty.
    DetectionResultColumn* column(int index) const;
    void setColumn(int index, std::unique_ptr<DetectionResultColumn> column);

    /// Finishes the row numbering of every codeword and returns the columns.
    const std::vector<std::unique_ptr<DetectionResultColumn>>& getDetectionResultColumns();

private:
    void adjustIndicatorColumnRowNumbers(int index) const;
    int adjustRowNumbers();
    int adjustRowNumbersByRow();
    void adjustRowNumbersFromBothRI();
    int adjustRowNumbersFromRRI();
    int adjustRowNumbersFromLRI();
    /// Row numbers from the row indicator in `indicatorColumn` carried to the codewords of the same
    /// row in columns `firstColumn` through `lastColumn`, walking by `step` (1 or -1); the codewords
    /// left without a valid row number.
    int adjustRowNumbersFromIndicator(int indicatorColumn, int firstColumn, int lastColumn, int step);
    void adjustRowNumbers(int barcodeColumn, int codewordsRow, std::vector<std::optional<Codeword>>& codewords);

    BarcodeMetadata metadata_;
    BoundingBox box_;
    std::vector<std::unique_ptr<DetectionResultColumn>> columns_;
};

} // namespace Barvik::PDF417::Internal
