/*
 * Reads the metadata a row indicator column carries and removes codewords that do not fit it. Each
 * codeword holds one part of the row count, the EC level or the column count. Which part is chosen
 * by its row number mod 3, shifted by 2 on the right side, and the value is Value % 30.
 * getBarcodeMetadata tallies these parts and then prunes codewords that disagree. getRowHeights
 * calls it itself. adjustCompleteIndicatorColumnRowNumbers takes the metadata and walks the slots
 * between the side's corner rows, dropping codewords whose row numbers cannot follow the ones
 * above.
 */
#include "barvik/pdf417/decoder/DetectionResultRowIndicatorColumn.h"

#include "barvik/pdf417/PDF417Common.h"
#include "barvik/pdf417/decoder/BarcodeValue.h"

#include <algorithm>

namespace Barvik::PDF417::Internal {

// Row numbers must be derived before anything reads RowNumber, which the filtering and scans below
// do.
void DetectionResultRowIndicatorColumn::setRowNumbers()
{
    for (std::optional<Codeword>& codeword : codewords_)
        if (codeword)
            codeword->setRowNumberAsRowIndicatorColumn();
}

// Turns the y of this side's top and bottom corners into slot indexes relative to the box's MinY,
// clamped to 0..size. For example, MinY 40, top y 43, bottom y 140 and 101 slots give {3, 100}.
// Callers loop with <, so the last slot itself is not visited.
std::pair<int, int> DetectionResultRowIndicatorColumn::cornerSlots() const
{
    const ResultPoint& top = isLeft_ ? box_.TopLeft() : box_.TopRight();
    const ResultPoint& bottom = isLeft_ ? box_.BottomLeft() : box_.BottomRight();
    const int size = static_cast<int>(codewords_.size());
    const int firstRow = std::clamp(static_cast<int>(top.Y()) - box_.MinY(), 0, size);
    const int lastRow = std::clamp(static_cast<int>(bottom.Y()) - box_.MinY(), 0, size);
    return {firstRow, lastRow};
}

void DetectionResultRowIndicatorColumn::adjustCompleteIndicatorColumnRowNumbers(const BarcodeMetadata& metadata)
{
    // removeIncorrectCodewords reads RowNumber, so the numbers are set first.
    setRowNumbers();
    removeIncorrectCodewords(metadata);
    const auto [firstRow, lastRow] = cornerSlots();
    // barcodeRow is the last accepted symbol row. It starts at -1 so that a first codeword of row
    // 0 counts as the next row. currentRowHeight counts slots in that row and maxRowHeight the
    // tallest finished row.
    int barcodeRow = -1;
    int maxRowHeight = 1;
    int currentRowHeight = 0;
    for (int codewordsRow = firstRow; codewordsRow < lastRow; ++codewordsRow) {
        std::optional<Codeword>& codeword = codewords_[static_cast<size_t>(codewordsRow)];
        if (!codeword)
            continue;
        const int rowDifference = codeword->RowNumber - barcodeRow;
        if (rowDifference == 0) {
            ++currentRowHeight;
        } else if (rowDifference == 1) {
            maxRowHeight = std::max(maxRowHeight, currentRowHeight);
            currentRowHeight = 1;
            barcodeRow = codeword->RowNumber;
        } else if (rowDifference < 0 || codeword->RowNumber >= metadata.RowCount() || rowDifference > codewordsRow) {
            codeword.reset();
        } else {
            // A jump of several rows is kept only when the slots just above are empty, and tall
            // rows widen that window. For example, maxRowHeight 4 and a jump from row 3 to row 5
            // check (4-2)*2 = 4 slots. A window reaching above slot 0 counts as found, so the
            // codeword is dropped.
            const int checkedRows = maxRowHeight > 2 ? (maxRowHeight - 2) * rowDifference : rowDifference;
            bool closePreviousCodewordFound = checkedRows > codewordsRow;
            for (int i = 1; i <= checkedRows && !closePreviousCodewordFound; ++i)
                closePreviousCodewordFound = codewords_[static_cast<size_t>(codewordsRow - i)].has_value();
            if (closePreviousCodewordFound) {
                codeword.reset();
            } else {
                // Accepted jump: the rows in between are taken as unread, and the new row starts
                // with height 1.
                barcodeRow = codeword->RowNumber;
                currentRowHeight = 1;
            }
        }
    }
}

std::optional<std::vector<int>> DetectionResultRowIndicatorColumn::getRowHeights()
{
    // getBarcodeMetadata also prunes disagreeing codewords, so the counts below use only
    // consistent ones.
    const std::optional<BarcodeMetadata> metadata = getBarcodeMetadata();
    if (!metadata)
        return std::nullopt;
    adjustIncompleteIndicatorColumnRowNumbers(*metadata);
    // One counter per symbol row. For example, row numbers 0,0,1,1,1,2 give {2, 3, 1, ...}, with 0
    // for rows never seen.
    std::vector<int> result(static_cast<size_t>(metadata->RowCount()));
    for (const std::optional<Codeword>& codeword : codewords_) {
        if (!codeword)
            continue;
        // One row number outside 0..RowCount-1 fails the whole result rather than being skipped.
        if (codeword->RowNumber < 0 || codeword->RowNumber >= static_cast<int>(result.size()))
            return std::nullopt;
        ++result[static_cast<size_t>(codeword->RowNumber)];
    }
    return result;
}

void DetectionResultRowIndicatorColumn::adjustIncompleteIndicatorColumnRowNumbers(const BarcodeMetadata& metadata)
{
    // Unlike the complete variant, only row numbers past the row count are removed; any other
    // jump, forward or backward, becomes the current row.
    const auto [firstRow, lastRow] = cornerSlots();
    int barcodeRow = -1;
    for (int codewordsRow = firstRow; codewordsRow < lastRow; ++codewordsRow) {
        std::optional<Codeword>& codeword = codewords_[static_cast<size_t>(codewordsRow)];
        if (!codeword)
            continue;
        codeword->setRowNumberAsRowIndicatorColumn();
        const int rowDifference = codeword->RowNumber - barcodeRow;
        if (rowDifference == 0) {
            // same row
        } else if (rowDifference == 1) {
            barcodeRow = codeword->RowNumber;
        } else if (codeword->RowNumber >= metadata.RowCount()) {
            codeword.reset();
        } else {
            barcodeRow = codeword->RowNumber;
        }
    }
}

std::optional<BarcodeMetadata> DetectionResultRowIndicatorColumn::getBarcodeMetadata()
{
    // One tally per quantity; each codeword votes in exactly one of the four, or in two for the
    // middle phase.
    BarcodeValue barcodeColumnCount;
    BarcodeValue barcodeRowCountUpperPart;
    BarcodeValue barcodeRowCountLowerPart;
    BarcodeValue barcodeECLevel;
    for (std::optional<Codeword>& codeword : codewords_) {
        if (!codeword)
            continue;
        codeword->setRowNumberAsRowIndicatorColumn();
        const int rowIndicatorValue = codeword->Value % 30;
        // The right column's three-row cycle is two phases ahead, so adding 2 maps its rows onto
        // the same cases as the left.
        const int codewordRowNumber = codeword->RowNumber + (isLeft_ ? 0 : 2);
        switch (codewordRowNumber % 3) {
        case 0:
            // For example, a left codeword in row 0 with Value 65 gives 5 and votes 16 for the
            // upper part. Value 40 in row 1 gives 10, voting EC level 3 and lower part 1, and
            // Value 34 in row 2 votes 5 columns.
            barcodeRowCountUpperPart.setValue(rowIndicatorValue * 3 + 1);
            break;
        case 1:
            barcodeECLevel.setValue(rowIndicatorValue / 3);
            barcodeRowCountLowerPart.setValue(rowIndicatorValue % 3);
            break;
        case 2:
            barcodeColumnCount.setValue(rowIndicatorValue + 1);
            break;
        }
    }
    const std::vector<int> columnCount = barcodeColumnCount.getValue();
    const std::vector<int> rowCountUpper = barcodeRowCountUpperPart.getValue();
    const std::vector<int> rowCountLower = barcodeRowCountLowerPart.getValue();
    const std::vector<int> ecLevel = barcodeECLevel.getValue();
    // Only the first value each tally returns is used. A missing vote, a column count below 1 or a
    // row sum outside MIN/MAX_ROWS_IN_BARCODE rejects the column.
    if (columnCount.empty() || rowCountUpper.empty() || rowCountLower.empty() || ecLevel.empty() ||
        columnCount[0] < 1 || rowCountUpper[0] + rowCountLower[0] < PDF417Common::MIN_ROWS_IN_BARCODE ||
        rowCountUpper[0] + rowCountLower[0] > PDF417Common::MAX_ROWS_IN_BARCODE)
        return std::nullopt;
    const BarcodeMetadata metadata{columnCount[0], ecLevel[0], rowCountUpper[0], rowCountLower[0]};
    // Error locators cannot tell position d from d + 928, so a larger symbol could be "corrected"
    // at the wrong codeword.
    if (metadata.ColumnCount * metadata.RowCount() > PDF417Common::MAX_CODEWORDS_IN_BARCODE)
        return std::nullopt;
    // Pruning here means every caller that gets metadata also gets a column holding only codewords
    // that agree with it.
    removeIncorrectCodewords(metadata);
    return metadata;
}

void DetectionResultRowIndicatorColumn::removeIncorrectCodewords(const BarcodeMetadata& metadata)
{
    for (std::optional<Codeword>& codeword : codewords_) {
        if (!codeword)
            continue;
        const int rowIndicatorValue = codeword->Value % 30;
        int codewordRowNumber = codeword->RowNumber;
        // Rows past the row count are removed before the phase check, so the switch sees only rows
        // inside the symbol.
        if (codewordRowNumber >= metadata.RowCount()) {
            codeword.reset();
            continue;
        }
        if (!isLeft_)
            codewordRowNumber += 2;
        // Each case recomputes what getBarcodeMetadata derived for that phase and drops the
        // codeword on any mismatch.
        switch (codewordRowNumber % 3) {
        case 0:
            if (rowIndicatorValue * 3 + 1 != metadata.RowCountUpper)
                codeword.reset();
            break;
        case 1:
            if (rowIndicatorValue / 3 != metadata.ErrorCorrectionLevel ||
                rowIndicatorValue % 3 != metadata.RowCountLower)
                codeword.reset();
            break;
        case 2:
            if (rowIndicatorValue + 1 != metadata.ColumnCount)
                codeword.reset();
            break;
        }
    }
}

} // namespace Barvik::PDF417::Internal
