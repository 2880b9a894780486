/*
 * Decodes a PDF417 symbol from a binary image and its corner points. decode builds a bounding box
 * and scans the left and right row indicator columns outward from the top corners. It merges their
 * metadata and adjusted boxes into a DetectionResult, rescanning once if the box grew. It then
 * fills each data column row by row, predicting each codeword's start from codewords already
 * found, and every codeword becomes a vote in a row-by-column matrix. createDecoderResult turns
 * the votes into codewords, erasures and ambiguous candidates, and decodeCodewords corrects
 * errors, checks the length descriptor and parses the data.
 */
#include "barvik/pdf417/decoder/PDF417ScanningDecoder.h"

#include "barvik/common/LeafLoop.h"
#include "barvik/pdf417/PDF417Common.h"
#include "barvik/pdf417/decoder/BarcodeValue.h"
#include "barvik/pdf417/decoder/DecodedBitStreamParser.h"
#include "barvik/pdf417/decoder/DetectionResult.h"
#include "barvik/pdf417/decoder/PDF417CodewordDecoder.h"
#include "barvik/pdf417/decoder/ec/ErrorCorrection.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <string>

namespace Barvik::PDF417::Internal::PDF417ScanningDecoder {

namespace {

using BarcodeMatrix = std::vector<std::vector<BarcodeValue>>;

// Tries over the combinations of equally voted codeword values.
constexpr int MAX_AMBIGUOUS_TRIES = 100;

// A single error corrector, built on the first call and reused by every later one.
const EC::ErrorCorrection& errorCorrection()
{
    static const EC::ErrorCorrection instance;
    return instance;
}

// 2 << level is 2^(level+1): level 0 gives 2 EC codewords and level 8 gives 512.
int getNumberOfECCodeWords(int barcodeECLevel) { return 2 << barcodeECLevel; }

bool pixel(const Common::BitMatrix& image, int x, int y) { return image.get(x, y); }

// Pass one steps against the reading direction over black pixels when reading left to right, white
// ones otherwise. Pass two turns round and steps over the other colour, so the start lands on an
// element edge. leftToRight is a local copy flipped between passes. Drifting more than
// CODEWORD_SKEW_SIZE from the input returns the input unchanged.
BARVIK_LEAF_LOOP
int adjustCodewordStartColumn(const Common::BitMatrix& image, int minColumn, int maxColumn, bool leftToRight,
                              int codewordStartColumn, int imageRow)
{
    int correctedStartColumn = codewordStartColumn;
    int increment = leftToRight ? -1 : 1;
    // there should be no black pixels before the start column. If there are, then we need to
    // start earlier.
    for (int i = 0; i < 2; ++i) {
        while ((leftToRight ? correctedStartColumn >= minColumn : correctedStartColumn < maxColumn) &&
               correctedStartColumn >= 0 && correctedStartColumn < image.Width() &&
               leftToRight == pixel(image, correctedStartColumn, imageRow)) {
            if (std::abs(codewordStartColumn - correctedStartColumn) > CODEWORD_SKEW_SIZE)
                return codewordStartColumn;
            correctedStartColumn += increment;
        }
        increment = -increment;
        leftToRight = !leftToRight;
    }
    return correctedStartColumn;
}

// Measures runs of alternating colour from startColumn in the reading direction into eight
// counters, beginning with black when reading left to right and white otherwise. A colour change
// advances the counter without moving the column, so a first pixel of the other colour leaves
// element 0 at 0. Succeeds once a ninth run starts, or when the range edge is reached while the
// eighth run is open.
BARVIK_LEAF_LOOP
std::optional<std::array<int, 8>> getModuleBitCount(const Common::BitMatrix& image, int minColumn, int maxColumn,
                                                    bool leftToRight, int startColumn, int imageRow)
{
    minColumn = std::max(minColumn, 0);
    maxColumn = std::min(maxColumn, image.Width());
    int imageColumn = startColumn;
    std::array<int, 8> moduleBitCount{};
    size_t moduleNumber = 0;
    const int increment = leftToRight ? 1 : -1;
    bool previousPixelValue = leftToRight;
    while ((leftToRight ? imageColumn < maxColumn : imageColumn >= minColumn) && moduleNumber < moduleBitCount.size()) {
        if (imageColumn < 0 || imageColumn >= image.Width())
            return std::nullopt;
        if (pixel(image, imageColumn, imageRow) == previousPixelValue) {
            ++moduleBitCount[moduleNumber];
            imageColumn += increment;
        } else {
            ++moduleNumber;
            previousPixelValue = !previousPixelValue;
        }
    }
    if (moduleNumber == moduleBitCount.size() ||
        ((imageColumn == (leftToRight ? maxColumn : minColumn)) && moduleNumber == moduleBitCount.size() - 1))
        return moduleBitCount;
    return std::nullopt;
}

// Accepts widths up to CODEWORD_SKEW_SIZE outside the range of widths seen so far.
bool checkCodewordSkew(int codewordSize, int minCodewordWidth, int maxCodewordWidth)
{
    return minCodewordWidth - CODEWORD_SKEW_SIZE <= codewordSize && codewordSize <= maxCodewordWidth + CODEWORD_SKEW_SIZE;
}

// Inverse of the bit packing: reads the pattern from its lowest bit and fills run lengths from
// index 7 down. previousValue 0 makes the lowest run a run of 0s. Runs alternate, so index 0 holds
// 1s, and the zero bits above the highest set bit start the ninth run that ends the loop.
BARVIK_LEAF_LOOP
std::array<int, 8> getBitCountForCodeword(int codeword)
{
    std::array<int, 8> result{};
    int previousValue = 0;
    int i = static_cast<int>(result.size()) - 1;
    while (true) {
        if ((codeword & 0x1) != previousValue) {
            previousValue = codeword & 0x1;
            if (--i < 0)
                break;
        }
        ++result[static_cast<size_t>(i)];
        codeword >>= 1;
    }
    return result;
}

// Alternating sum of the four bar widths at even indexes, shifted by 9 before the modulo. For
// example, bar widths 3, 2, 1, 1 give (3-2+1-1+9) % 9 = 1.
int getCodewordBucketNumber(int codeword)
{
    const std::array<int, 8> moduleBitCount = getBitCountForCodeword(codeword);
    return (moduleBitCount[0] - moduleBitCount[2] + moduleBitCount[4] - moduleBitCount[6] + 9) % 9;
}

std::optional<Codeword> detectCodeword(const Common::BitMatrix& image, int minColumn, int maxColumn, bool leftToRight,
                                       int startColumn, int imageRow, int minCodewordWidth, int maxCodewordWidth)
{
    // A start point outside the image yields no codeword instead of a read out of range.
    if (imageRow < 0 || imageRow >= image.Height() || startColumn < 0 || startColumn >= image.Width())
        return std::nullopt;
    startColumn = adjustCodewordStartColumn(image, minColumn, maxColumn, leftToRight, startColumn, imageRow);
    std::optional<std::array<int, 8>> moduleBitCount =
        getModuleBitCount(image, minColumn, maxColumn, leftToRight, startColumn, imageRow);
    if (!moduleBitCount)
        return std::nullopt;
    int endColumn;
    const int codewordBitCount = PDF417Common::getBitCountSum(*moduleBitCount);
    if (leftToRight) {
        endColumn = startColumn + codewordBitCount;
    } else {
        // Counts taken right to left are reversed so they run first element first, and startColumn
        // moves to the left edge so the Codeword always spans left to right.
        std::reverse(moduleBitCount->begin(), moduleBitCount->end());
        endColumn = startColumn;
        startColumn = endColumn - codewordBitCount;
    }
    // The skew check comes before decoding, so widths far off the expected size never reach the
    // pattern search.
    if (!checkCodewordSkew(codewordBitCount, minCodewordWidth, maxCodewordWidth))
        return std::nullopt;

    const int decodedValue = PDF417CodewordDecoder::getDecodedValue(*moduleBitCount);
    const int codeword = PDF417Common::getCodeword(decodedValue);
    if (codeword == PDF417Common::INVALID_CODEWORD)
        return std::nullopt;
    // The bucket is computed from the decoded bit pattern, while Value is the codeword number
    // getCodeword mapped it to.
    return Codeword{startColumn, endColumn, getCodewordBucketNumber(decodedValue), codeword};
}

// Scans down from the corner's row, then up, until the box's top or bottom. After each hit the
// start column moves to the edge the reading starts from, so the scan follows a slanted column.
// Each direction restarts from the corner x. The search range is the whole image width rather than
// the box, and the corner row is read in both passes.
std::unique_ptr<DetectionResultRowIndicatorColumn> getRowIndicatorColumn(const Common::BitMatrix& image,
                                                                         const BoundingBox& boundingBox,
                                                                         const ResultPoint& startPoint, bool leftToRight,
                                                                         int minCodewordWidth, int maxCodewordWidth)
{
    auto rowIndicatorColumn = std::make_unique<DetectionResultRowIndicatorColumn>(boundingBox, leftToRight);
    for (int i = 0; i < 2; ++i) {
        const int increment = i == 0 ? 1 : -1;
        int startColumn = static_cast<int>(startPoint.X());
        for (int imageRow = static_cast<int>(startPoint.Y());
             imageRow <= boundingBox.MaxY() && imageRow >= boundingBox.MinY(); imageRow += increment) {
            const std::optional<Codeword> codeword = detectCodeword(image, 0, image.Width(), leftToRight, startColumn,
                                                                    imageRow, minCodewordWidth, maxCodewordWidth);
            if (codeword) {
                rowIndicatorColumn->setCodeword(imageRow, *codeword);
                startColumn = leftToRight ? codeword->StartX : codeword->EndX;
            }
        }
    }
    return rowIndicatorColumn;
}

// Estimates how many symbol rows lie above and below the rows actually read and asks the box to
// grow by that many on this side. The estimate comes from the row heights, reduced by empty slots
// already at the column's ends.
std::optional<BoundingBox> adjustBoundingBox(DetectionResultRowIndicatorColumn* rowIndicatorColumn)
{
    if (rowIndicatorColumn == nullptr)
        return std::nullopt;
    const std::optional<std::vector<int>> rowHeights = rowIndicatorColumn->getRowHeights();
    if (!rowHeights)
        return std::nullopt;
    // -1 only when there are no rows, in which case the loops below add nothing.
    const int maxRowHeight = rowHeights->empty() ? -1 : *std::max_element(rowHeights->begin(), rowHeights->end());
    const auto& codewords = rowIndicatorColumn->Codewords();
    const int slots = static_cast<int>(codewords.size());

    // Each leading row short of the tallest adds its shortfall, up to and including the first row
    // with a codeword. For example, heights {0, 0, 3, 4} give 4+4+1 = 9, and two empty slots at
    // the top of the column reduce it to 7.
    int missingStartRows = 0;
    for (const int rowHeight : *rowHeights) {
        missingStartRows += maxRowHeight - rowHeight;
        if (rowHeight > 0)
            break;
    }
    for (int row = 0; missingStartRows > 0 && row < slots && !codewords[static_cast<size_t>(row)]; ++row)
        --missingStartRows;

    int missingEndRows = 0;
    for (auto rowHeight = rowHeights->rbegin(); rowHeight != rowHeights->rend(); ++rowHeight) {
        missingEndRows += maxRowHeight - *rowHeight;
        if (*rowHeight > 0)
            break;
    }
    for (int row = slots - 1; missingEndRows > 0 && row >= 0 && !codewords[static_cast<size_t>(row)]; --row)
        --missingEndRows;

    return rowIndicatorColumn->Box().addMissingRows(missingStartRows, missingEndRows, rowIndicatorColumn->IsLeft());
}

std::optional<BarcodeMetadata> getBarcodeMetadata(DetectionResultRowIndicatorColumn* leftRowIndicatorColumn,
                                                  DetectionResultRowIndicatorColumn* rightRowIndicatorColumn)
{
    std::optional<BarcodeMetadata> leftBarcodeMetadata;
    // If one side has no column or no metadata, the other side's result is returned as it stands.
    if (leftRowIndicatorColumn == nullptr || !(leftBarcodeMetadata = leftRowIndicatorColumn->getBarcodeMetadata()))
        return rightRowIndicatorColumn == nullptr ? std::nullopt : rightRowIndicatorColumn->getBarcodeMetadata();
    std::optional<BarcodeMetadata> rightBarcodeMetadata;
    if (rightRowIndicatorColumn == nullptr || !(rightBarcodeMetadata = rightRowIndicatorColumn->getBarcodeMetadata()))
        return leftBarcodeMetadata;
    if (leftBarcodeMetadata->ColumnCount != rightBarcodeMetadata->ColumnCount &&
        leftBarcodeMetadata->ErrorCorrectionLevel != rightBarcodeMetadata->ErrorCorrectionLevel &&
        leftBarcodeMetadata->RowCount() != rightBarcodeMetadata->RowCount())
        return std::nullopt;
    return leftBarcodeMetadata;
}

std::optional<DetectionResult> merge(DetectionResultRowIndicatorColumn* leftRowIndicatorColumn,
                                     DetectionResultRowIndicatorColumn* rightRowIndicatorColumn)
{
    if (leftRowIndicatorColumn == nullptr && rightRowIndicatorColumn == nullptr)
        return std::nullopt;
    // Metadata comes first because getBarcodeMetadata prunes disagreeing codewords, and
    // adjustBoundingBox then measures row heights from what remains.
    const std::optional<BarcodeMetadata> barcodeMetadata =
        getBarcodeMetadata(leftRowIndicatorColumn, rightRowIndicatorColumn);
    if (!barcodeMetadata)
        return std::nullopt;
    const std::optional<BoundingBox> boundingBox =
        BoundingBox::merge(adjustBoundingBox(leftRowIndicatorColumn), adjustBoundingBox(rightRowIndicatorColumn));
    if (!boundingBox)
        return std::nullopt;
    return DetectionResult(*barcodeMetadata, *boundingBox);
}

bool isValidBarcodeColumn(const DetectionResult& detectionResult, int barcodeColumn)
{
    // Columns 0 and ColumnCount+1 are the indicator columns, so data columns run 1..ColumnCount.
    return barcodeColumn >= 0 && barcodeColumn <= detectionResult.ColumnCount() + 1;
}

// Guesses where the codeword of barcodeColumn starts on imageRow. It tries, in order: the facing
// edge of the previous column on this row, this column's nearby codewords, the previous column's
// nearby codewords, any codeword in a column further back, and finally the box edge.
BARVIK_LEAF_LOOP
int getStartColumn(const DetectionResult& detectionResult, int barcodeColumn, int imageRow, bool leftToRight)
{
    const int offset = leftToRight ? 1 : -1;
    std::optional<Codeword> codeword;
    const DetectionResultColumn* neighbour =
        isValidBarcodeColumn(detectionResult, barcodeColumn - offset) ? detectionResult.column(barcodeColumn - offset) : nullptr;
    if (neighbour != nullptr)
        codeword = neighbour->getCodeword(imageRow);
    if (codeword)
        return leftToRight ? codeword->EndX : codeword->StartX;
    if (const DetectionResultColumn* current = detectionResult.column(barcodeColumn))
        codeword = current->getCodewordNearby(imageRow);
    if (codeword)
        return leftToRight ? codeword->StartX : codeword->EndX;
    if (neighbour != nullptr)
        codeword = neighbour->getCodewordNearby(imageRow);
    if (codeword)
        return leftToRight ? codeword->EndX : codeword->StartX;
    int skippedColumns = 0;
    while (isValidBarcodeColumn(detectionResult, barcodeColumn - offset)) {
        barcodeColumn -= offset;
        if (const DetectionResultColumn* previous = detectionResult.column(barcodeColumn)) {
            for (const std::optional<Codeword>& previousRowCodeword : previous->Codewords()) {
                if (previousRowCodeword)
                    return (leftToRight ? previousRowCodeword->EndX : previousRowCodeword->StartX) +
                           offset * skippedColumns * (previousRowCodeword->EndX - previousRowCodeword->StartX);
            }
        }
        ++skippedColumns;
    }
    return leftToRight ? detectionResult.Box().MinX() : detectionResult.Box().MaxX();
}

// One BarcodeValue tally per symbol row and column, with indicator columns at 0 and ColumnCount+1.
// Each codeword votes its value at its RowNumber, and row numbers outside the symbol are ignored.
BarcodeMatrix createBarcodeMatrix(DetectionResult& detectionResult)
{
    BarcodeMatrix barcodeMatrix(static_cast<size_t>(detectionResult.RowCount()),
                                std::vector<BarcodeValue>(static_cast<size_t>(detectionResult.ColumnCount() + 2)));
    size_t column = 0;
    for (const auto& detectionResultColumn : detectionResult.getDetectionResultColumns()) {
        if (detectionResultColumn) {
            for (const std::optional<Codeword>& codeword : detectionResultColumn->Codewords()) {
                if (codeword && codeword->RowNumber >= 0 && codeword->RowNumber < static_cast<int>(barcodeMatrix.size()))
                    barcodeMatrix[static_cast<size_t>(codeword->RowNumber)][column].setValue(codeword->Value);
            }
        }
        // Advanced for null columns too, so the matrix column stays equal to the detection column
        // index.
        ++column;
    }
    return barcodeMatrix;
}

bool adjustCodewordCount(const DetectionResult& detectionResult, BarcodeMatrix& barcodeMatrix)
{
    // The first data codeword of row 0 is the length descriptor.
    BarcodeValue& lengthDescriptor = barcodeMatrix[0][1];
    const std::vector<int> numberOfCodewords = lengthDescriptor.getValue();
    // The length implied by the symbol size; for example, 5 columns, 10 rows and EC level 2 give
    // 50 - 8 = 42.
    const int calculatedNumberOfCodewords = detectionResult.ColumnCount() * detectionResult.RowCount() -
                                            getNumberOfECCodeWords(detectionResult.ErrorCorrectionLevel());
    const bool plausible =
        calculatedNumberOfCodewords >= 1 && calculatedNumberOfCodewords <= PDF417Common::MAX_CODEWORDS_IN_BARCODE;
    // With no value read, the implied length is used only when plausible; otherwise decoding
    // fails. A differing value read keeps its vote and gets a competing one.
    if (numberOfCodewords.empty()) {
        if (!plausible)
            return false;
        lengthDescriptor.setValue(calculatedNumberOfCodewords);
    } else if (numberOfCodewords[0] != calculatedNumberOfCodewords && plausible) {
        // The row indicators imply the length; one more vote for it.
        lengthDescriptor.setValue(calculatedNumberOfCodewords);
    }
    return true;
}

// For example, length 50 with 8 EC codewords needs a descriptor in 1..42, and 0 is replaced by 42.
// Fewer than 4 codewords fail.
bool verifyCodewordCount(std::vector<int>& codewords, int numECCodewords)
{
    const int length = static_cast<int>(codewords.size());
    if (length < 4)
        return false;
    // The length descriptor counts the data codewords, itself included.
    if (codewords[0] == 0) {
        if (numECCodewords >= length)
            return false;
        codewords[0] = length - numECCodewords;
    }
    return codewords[0] >= 1 && codewords[0] <= length - numECCodewords;
}

std::optional<int> correctErrors(std::vector<int>& codewords, std::span<const int> erasures, int numECCodewords)
{
    // More erasures than half the EC codewords plus MAX_ERRORS, or an EC count outside
    // 0..MAX_EC_CODEWORDS, fail before the decoder runs.
    if (static_cast<int>(erasures.size()) > numECCodewords / 2 + MAX_ERRORS || numECCodewords < 0 ||
        numECCodewords > MAX_EC_CODEWORDS)
        return std::nullopt;
    int errorCount = 0;
    // A negative error count is treated as failure as well.
    if (!errorCorrection().decode(codewords, numECCodewords, erasures, errorCount) || errorCount < 0)
        return std::nullopt;
    return errorCount;
}

// Tries combinations of candidate values at the ambiguous positions until one decodes, at most
// MAX_AMBIGUOUS_TRIES times. decodeCodewords takes the vector by value, so a failed try changes
// only the ambiguous positions, which the next try overwrites.
std::optional<Common::DecoderResult> createDecoderResultFromAmbiguousValues(
    int ecLevel, std::vector<int>& codewords, std::span<const int> erasureArray, std::span<const int> ambiguousIndexes,
    const std::vector<std::vector<int>>& ambiguousIndexValues)
{
    std::vector<size_t> ambiguousIndexCount(ambiguousIndexes.size());
    for (int tries = 0; tries < MAX_AMBIGUOUS_TRIES; ++tries) {
        for (size_t i = 0; i < ambiguousIndexCount.size(); ++i)
            codewords[static_cast<size_t>(ambiguousIndexes[i])] = ambiguousIndexValues[i][ambiguousIndexCount[i]];
        if (auto result = decodeCodewords(codewords, ecLevel, erasureArray))
            return result;
        // Without ambiguous positions the single try above is the only one.
        if (ambiguousIndexCount.empty())
            return std::nullopt;
        // Odometer: the first ambiguous index turns fastest.
        for (size_t i = 0; i < ambiguousIndexCount.size(); ++i) {
            if (ambiguousIndexCount[i] < ambiguousIndexValues[i].size() - 1) {
                ++ambiguousIndexCount[i];
                break;
            }
            ambiguousIndexCount[i] = 0;
            if (i == ambiguousIndexCount.size() - 1)
                return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<Common::DecoderResult> createDecoderResult(DetectionResult& detectionResult)
{
    // An empty matrix means zero rows, and adjustCodewordCount reads [0][1], so the emptiness
    // check must come first.
    BarcodeMatrix barcodeMatrix = createBarcodeMatrix(detectionResult);
    if (barcodeMatrix.empty() || !adjustCodewordCount(detectionResult, barcodeMatrix))
        return std::nullopt;
    std::vector<int> erasures;
    // Data codewords only, row-major; column + 1 below skips the left indicator column of the
    // matrix.
    std::vector<int> codewords(static_cast<size_t>(detectionResult.RowCount() * detectionResult.ColumnCount()));
    std::vector<std::vector<int>> ambiguousIndexValues;
    std::vector<int> ambiguousIndexesList;
    for (int row = 0; row < detectionResult.RowCount(); ++row) {
        for (int column = 0; column < detectionResult.ColumnCount(); ++column) {
            std::vector<int> values = barcodeMatrix[static_cast<size_t>(row)][static_cast<size_t>(column + 1)].getValue();
            const int codewordIndex = row * detectionResult.ColumnCount() + column;
            // With no vote the index becomes an erasure and its value stays 0; with several values
            // all of them go to the ambiguous search.
            if (values.empty()) {
                erasures.push_back(codewordIndex);
            } else if (values.size() == 1) {
                codewords[static_cast<size_t>(codewordIndex)] = values[0];
            } else {
                ambiguousIndexesList.push_back(codewordIndex);
                ambiguousIndexValues.push_back(std::move(values));
            }
        }
    }
    return createDecoderResultFromAmbiguousValues(detectionResult.ErrorCorrectionLevel(), codewords, erasures,
                                                  ambiguousIndexesList, ambiguousIndexValues);
}

} // namespace

std::optional<Common::DecoderResult> decodeCodewords(std::vector<int> codewords, int ecLevel,
                                                     std::span<const int> erasures)
{
    // EC levels run 0..8.
    if (codewords.empty() || ecLevel < 0 || ecLevel > 8)
        return std::nullopt;
    const int numECCodewords = getNumberOfECCodeWords(ecLevel);
    const std::optional<int> correctedErrorsCount = correctErrors(codewords, erasures, numECCodewords);
    // The length descriptor is checked only after correction, since it may itself have been an
    // error or an erasure.
    if (!correctedErrorsCount || !verifyCodewordCount(codewords, numECCodewords))
        return std::nullopt;
    std::optional<Common::DecoderResult> decoderResult =
        DecodedBitStreamParser::decode(codewords, std::to_string(ecLevel));
    if (!decoderResult)
        return std::nullopt;
    // Records how many errors correction fixed and how many erasures it was given.
    decoderResult->setErrorsCorrected(*correctedErrorsCount);
    decoderResult->setErasures(static_cast<int>(erasures.size()));
    return decoderResult;
}

std::optional<Common::DecoderResult> decode(const Common::BitMatrix& image, const std::optional<ResultPoint>& imageTopLeft,
                                            const std::optional<ResultPoint>& imageBottomLeft,
                                            const std::optional<ResultPoint>& imageTopRight,
                                            const std::optional<ResultPoint>& imageBottomRight, int minCodewordWidth,
                                            int maxCodewordWidth)
{
    std::optional<BoundingBox> boundingBox =
        BoundingBox::Create(image, imageTopLeft, imageBottomLeft, imageTopRight, imageBottomRight);
    if (!boundingBox)
        return std::nullopt;
    std::unique_ptr<DetectionResultRowIndicatorColumn> leftRowIndicatorColumn;
    std::unique_ptr<DetectionResultRowIndicatorColumn> rightRowIndicatorColumn;
    std::optional<DetectionResult> detectionResult;
    // Runs at most twice. If the merged box reaches above or below the starting box, both
    // indicator columns are rescanned within it. Otherwise, or on the second pass, the result
    // takes the box that was scanned.
    for (int i = 0; i < 2; ++i) {
        if (imageTopLeft)
            leftRowIndicatorColumn = getRowIndicatorColumn(image, *boundingBox, *imageTopLeft, true, minCodewordWidth,
                                                           maxCodewordWidth);
        if (imageTopRight)
            rightRowIndicatorColumn = getRowIndicatorColumn(image, *boundingBox, *imageTopRight, false,
                                                            minCodewordWidth, maxCodewordWidth);
        detectionResult = merge(leftRowIndicatorColumn.get(), rightRowIndicatorColumn.get());
        if (!detectionResult)
            return std::nullopt;
        const BoundingBox& resultBox = detectionResult->Box();
        if (i == 0 && (resultBox.MinY() < boundingBox->MinY() || resultBox.MaxY() > boundingBox->MaxY())) {
            boundingBox = resultBox;
        } else {
            detectionResult->setBox(*boundingBox);
            break;
        }
    }
    const int maxBarcodeColumn = detectionResult->ColumnCount() + 1;
    // Data columns are read outward from the left indicator when it exists, else from the right
    // one.
    const bool leftToRight = leftRowIndicatorColumn != nullptr;
    detectionResult->setColumn(0, std::move(leftRowIndicatorColumn));
    // An absent indicator side stays null here and is scanned below like a data column.
    detectionResult->setColumn(maxBarcodeColumn, std::move(rightRowIndicatorColumn));
    for (int barcodeColumnCount = 1; barcodeColumnCount <= maxBarcodeColumn; ++barcodeColumnCount) {
        // Left to right visits 1..max and right to left visits max-1 down to 0, so a missing
        // indicator column is built too.
        const int barcodeColumn = leftToRight ? barcodeColumnCount : maxBarcodeColumn - barcodeColumnCount;
        if (detectionResult->column(barcodeColumn) != nullptr)
            continue;
        std::unique_ptr<DetectionResultColumn> column;
        if (barcodeColumn == 0 || barcodeColumn == maxBarcodeColumn)
            column = std::make_unique<DetectionResultRowIndicatorColumn>(*boundingBox, barcodeColumn == 0);
        else
            column = std::make_unique<DetectionResultColumn>(*boundingBox);
        DetectionResultColumn& current = *column;
        // The column is placed before its rows are scanned so getStartColumn can use codewords
        // just found in it.
        detectionResult->setColumn(barcodeColumn, std::move(column));
        int previousStartColumn = -1;
        for (int imageRow = boundingBox->MinY(); imageRow <= boundingBox->MaxY(); ++imageRow) {
            int startColumn = getStartColumn(*detectionResult, barcodeColumn, imageRow, leftToRight);
            // An unusable guess reuses the start of this column's last codeword; rows before the
            // first one found are skipped.
            if (startColumn < 0 || startColumn > boundingBox->MaxX()) {
                if (previousStartColumn == -1)
                    continue;
                startColumn = previousStartColumn;
            }
            const std::optional<Codeword> codeword =
                detectCodeword(image, boundingBox->MinX(), boundingBox->MaxX(), leftToRight, startColumn, imageRow,
                               minCodewordWidth, maxCodewordWidth);
            if (codeword) {
                current.setCodeword(imageRow, *codeword);
                previousStartColumn = startColumn;
                // Widening the width range with each codeword loosens the skew check for the rest
                // of the scan.
                minCodewordWidth = std::min(minCodewordWidth, codeword->Width());
                maxCodewordWidth = std::max(maxCodewordWidth, codeword->Width());
            }
        }
    }
    return createDecoderResult(*detectionResult);
}

} // namespace Barvik::PDF417::Internal::PDF417ScanningDecoder
