#pragma once
// A row indicator column: its codewords tell row numbers, row count, column count and EC level.

#include "barvik/pdf417/decoder/BarcodeMetadata.h"
#include "barvik/pdf417/decoder/DetectionResultColumn.h"

#include <optional>
#include <vector>

namespace Barvik::PDF417::Internal {

class DetectionResultRowIndicatorColumn : public DetectionResultColumn {
public:
    DetectionResultRowIndicatorColumn(const BoundingBox& box, bool isLeft) : DetectionResultColumn(box), isLeft_(isLeft) {}

    bool IsLeft() const { return isLeft_; }

    /// The metadata the codewords vote for; codewords that disagree with it are removed. nullopt
    /// without a vote for every quantity, for fewer than 3 or more than 90 rows, and for more
    /// codewords than the error correction can locate (columns x rows > 928).
    std::optional<BarcodeMetadata> getBarcodeMetadata();
    /// Codewords per symbol row; nullopt without metadata or with a row number out of range.
    std::optional<std::vector<int>> getRowHeights();
    /// Row numbers of all codewords, dropping those that cannot belong where they were found.
    void adjustCompleteIndicatorColumnRowNumbers(const BarcodeMetadata& metadata);

private:
    void setRowNumbers();
    void adjustIncompleteIndicatorColumnRowNumbers(const BarcodeMetadata& metadata);
    void removeIncorrectCodewords(const BarcodeMetadata& metadata);
    /// Slots of the column's top and bottom corner rows.
    std::pair<int, int> cornerSlots() const;

    bool isLeft_;
};

} // namespace Barvik::PDF417::Internal
