/*
 * Settles which symbol row each detected codeword belongs to. getDetectionResultColumns first
 * completes the two row indicator columns. It then repeats adjustRowNumbers, which copies
 * indicator row numbers across each image row and fills the remaining gaps from nearby codewords
 * of the same cluster. It stops when every codeword has a valid row number, when a pass no longer
 * lowers the unresolved count, or after MAX_ADJUST_PASSES passes. A row number is valid for a
 * codeword only when the clusters match: row r needs bucket (r % 3) * 3, so row 4 needs bucket 3.
 */
#include "barvik/pdf417/decoder/DetectionResult.h"

#include "barvik/pdf417/PDF417Common.h"

#include <array>

namespace Barvik::PDF417::Internal {

namespace {

// Returns the run of consecutive mismatches. A codeword that already has a valid row leaves the
// run unchanged, a match sets the row and resets the run to 0, and a mismatch adds one.
int adjustRowNumberIfValid(int rowIndicatorRowNumber, int invalidRowCounts, Codeword& codeword)
{
    if (!codeword.HasValidRowNumber()) {
        if (codeword.IsValidRowNumber(rowIndicatorRowNumber)) {
            codeword.RowNumber = rowIndicatorRowNumber;
            invalidRowCounts = 0;
        } else {
            ++invalidRowCounts;
        }
    }
    return invalidRowCounts;
}

// Copies only from a present neighbour that has a valid row number and the same cluster.
bool adjustRowNumber(Codeword& codeword, const std::optional<Codeword>& otherCodeword)
{
    if (!otherCodeword || !otherCodeword->HasValidRowNumber() || otherCodeword->Bucket != codeword.Bucket)
        return false;
    codeword.RowNumber = otherCodeword->RowNumber;
    return true;
}

// The slot, or nothing when the column or the slot does not exist.
std::optional<Codeword> slotOf(const DetectionResultColumn* column, int slot)
{
    if (column == nullptr || slot < 0 || slot >= static_cast<int>(column->Codewords().size()))
        return std::nullopt;
    return column->Codewords()[static_cast<size_t>(slot)];
}

} // namespace

// Two slots beyond the data columns hold the left and right row indicators.
DetectionResult::DetectionResult(const BarcodeMetadata& metadata, const BoundingBox& box)
    : metadata_(metadata), box_(box), columns_(static_cast<size_t>(metadata.ColumnCount + 2))
{}

DetectionResultColumn* DetectionResult::column(int index) const
{
    if (index < 0 || index >= static_cast<int>(columns_.size()))
        return nullptr;
    return columns_[static_cast<size_t>(index)].get();
}

void DetectionResult::setColumn(int index, std::unique_ptr<DetectionResultColumn> column)
{
    columns_[static_cast<size_t>(index)] = std::move(column);
}

const std::vector<std::unique_ptr<DetectionResultColumn>>& DetectionResult::getDetectionResultColumns()
{
    // The indicator columns are completed first because the row-by-row passes read their row
    // numbers.
    adjustIndicatorColumnRowNumbers(0);
    adjustIndicatorColumnRowNumbers(ColumnCount() + 1);
    // Starting at the largest possible codeword count lets the first pass count as progress.
    int unadjustedCount = PDF417Common::MAX_CODEWORDS_IN_BARCODE;
    for (int pass = 0; pass < MAX_ADJUST_PASSES; ++pass) {
        const int previousUnadjustedCount = unadjustedCount;
        unadjustedCount = adjustRowNumbers();
        if (unadjustedCount <= 0 || unadjustedCount >= previousUnadjustedCount)
            break;
    }
    return columns_;
}

void DetectionResult::adjustIndicatorColumnRowNumbers(int index) const
{
    if (auto* rowIndicator = dynamic_cast<DetectionResultRowIndicatorColumn*>(column(index)))
        rowIndicator->adjustCompleteIndicatorColumnRowNumbers(metadata_);
}

int DetectionResult::adjustRowNumbers()
{
    const int unadjustedCount = adjustRowNumbersByRow();
    // Neighbour filling runs only when the row-by-row passes leave codewords unresolved. The
    // returned count is taken before that filling, so the caller compares counts taken at the same
    // stage.
    if (unadjustedCount == 0)
        return 0;
    for (int barcodeColumn = 1; barcodeColumn < ColumnCount() + 1; ++barcodeColumn) {
        DetectionResultColumn* current = column(barcodeColumn);
        if (current == nullptr)
            continue;
        std::vector<std::optional<Codeword>>& codewords = current->Codewords();
        for (int codewordsRow = 0; codewordsRow < static_cast<int>(codewords.size()); ++codewordsRow) {
            const std::optional<Codeword>& codeword = codewords[static_cast<size_t>(codewordsRow)];
            if (codeword && !codeword->HasValidRowNumber())
                adjustRowNumbers(barcodeColumn, codewordsRow, codewords);
        }
    }
    return unadjustedCount;
}

int DetectionResult::adjustRowNumbersByRow()
{
    adjustRowNumbersFromBothRI();
    const int unadjustedCount = adjustRowNumbersFromLRI();
    // A codeword left unresolved by both indicator walks is counted twice.
    return unadjustedCount + adjustRowNumbersFromRRI();
}

void DetectionResult::adjustRowNumbersFromBothRI()
{
    const DetectionResultColumn* left = column(0);
    const DetectionResultColumn* right = column(ColumnCount() + 1);
    if (left == nullptr || right == nullptr)
        return;
    const auto& leftCodewords = left->Codewords();
    const auto& rightCodewords = right->Codewords();
    const size_t rows = std::min(leftCodewords.size(), rightCodewords.size());
    for (size_t codewordsRow = 0; codewordsRow < rows; ++codewordsRow) {
        const std::optional<Codeword>& leftCodeword = leftCodewords[codewordsRow];
        const std::optional<Codeword>& rightCodeword = rightCodewords[codewordsRow];
        // Only image rows where both indicators are present and agree are used.
        if (!leftCodeword || !rightCodeword || leftCodeword->RowNumber != rightCodeword->RowNumber)
            continue;
        for (int barcodeColumn = 1; barcodeColumn <= ColumnCount(); ++barcodeColumn) {
            DetectionResultColumn* current = column(barcodeColumn);
            if (current == nullptr || codewordsRow >= current->Codewords().size())
                continue;
            std::optional<Codeword>& codeword = current->Codewords()[codewordsRow];
            if (!codeword)
                continue;
            // The agreed row number overrides whatever the codeword had. If the cluster then does
            // not fit that row, the codeword is removed from the column.
            codeword->RowNumber = leftCodeword->RowNumber;
            if (!codeword->HasValidRowNumber())
                codeword.reset();
        }
    }
}

int DetectionResult::adjustRowNumbersFromRRI()
{
    // The right indicator walks its rows from right to left.
    return adjustRowNumbersFromIndicator(ColumnCount() + 1, ColumnCount() + 1, 1, -1);
}

int DetectionResult::adjustRowNumbersFromLRI()
{
    return adjustRowNumbersFromIndicator(0, 1, ColumnCount(), 1);
}

int DetectionResult::adjustRowNumbersFromIndicator(int indicatorColumn, int firstColumn, int lastColumn, int step)
{
    const DetectionResultColumn* indicator = column(indicatorColumn);
    if (indicator == nullptr)
        return 0;
    int unadjustedCount = 0;
    const auto& codewords = indicator->Codewords();
    for (size_t codewordsRow = 0; codewordsRow < codewords.size(); ++codewordsRow) {
        if (!codewords[codewordsRow])
            continue;
        const int rowIndicatorRowNumber = codewords[codewordsRow]->RowNumber;
        int invalidRowCounts = 0;
        // Two mismatches in a row (ADJUST_ROW_NUMBER_SKIP) stop the walk for that image row.
        // Example: if column 1 matches and columns 2 and 3 mismatch, columns 4 and beyond are not
        // visited. Absent codewords do not change the run.
        for (int barcodeColumn = firstColumn;
             (step > 0 ? barcodeColumn <= lastColumn : barcodeColumn >= lastColumn) && invalidRowCounts < ADJUST_ROW_NUMBER_SKIP;
             barcodeColumn += step) {
            DetectionResultColumn* current = column(barcodeColumn);
            if (current == nullptr || codewordsRow >= current->Codewords().size())
                continue;
            std::optional<Codeword>& codeword = current->Codewords()[codewordsRow];
            if (codeword) {
                invalidRowCounts = adjustRowNumberIfValid(rowIndicatorRowNumber, invalidRowCounts, *codeword);
                if (!codeword->HasValidRowNumber())
                    ++unadjustedCount;
            }
        }
    }
    return unadjustedCount;
}

void DetectionResult::adjustRowNumbers(int barcodeColumn, int codewordsRow, std::vector<std::optional<Codeword>>& codewords)
{
    Codeword& codeword = *codewords[static_cast<size_t>(codewordsRow)];
    const DetectionResultColumn* previousColumn = column(barcodeColumn - 1);
    const DetectionResultColumn* nextColumn = column(barcodeColumn + 1);
    // Without a next column the previous one stands in, so both neighbour-column candidates read
    // the same column.
    if (nextColumn == nullptr)
        nextColumn = previousColumn;
    const DetectionResultColumn* current = column(barcodeColumn);

    // Candidates come nearest first: the same column one row away, the neighbour columns in the
    // same row, then the diagonals, then two rows away. The first usable candidate wins.
    const std::array<std::optional<Codeword>, 14> otherCodewords{
        slotOf(current, codewordsRow - 1),      slotOf(current, codewordsRow + 1),
        slotOf(previousColumn, codewordsRow),   slotOf(nextColumn, codewordsRow),
        slotOf(previousColumn, codewordsRow - 1), slotOf(nextColumn, codewordsRow - 1),
        slotOf(previousColumn, codewordsRow + 1), slotOf(nextColumn, codewordsRow + 1),
        slotOf(current, codewordsRow - 2),      slotOf(current, codewordsRow + 2),
        slotOf(previousColumn, codewordsRow - 2), slotOf(nextColumn, codewordsRow - 2),
        slotOf(previousColumn, codewordsRow + 2), slotOf(nextColumn, codewordsRow + 2),
    };
    for (const std::optional<Codeword>& otherCodeword : otherCodewords)
        if (adjustRowNumber(codeword, otherCodeword))
            return;
}

} // namespace Barvik::PDF417::Internal
