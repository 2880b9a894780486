/*
 * Turns a message into a filled BarcodeMatrix. The high-level encoder yields data codewords, and
 * determineDimensions picks the columns and rows. A length descriptor, pad codewords and
 * Reed-Solomon codewords then make up exactly columns x rows codewords. encodeLowLevel lays these
 * out row by row: start pattern, left row indicator, the row's codewords, then a right indicator
 * and stop pattern, or in compact mode a one-module stop. The limits, compaction, character set
 * and ECI switch set beforehand all feed generateBarcodeLogic, and each call replaces the previous
 * matrix.
 */
#include "barvik/pdf417/encoder/PDF417.h"

#include "barvik/common/TextCodec.h"
#include "barvik/common/Utf8.h"
#include "barvik/core/Exceptions.h"
#include "barvik/core/WriterException.h"
#include "barvik/pdf417/PDF417Common.h"
#include "barvik/pdf417/encoder/PDF417ErrorCorrection.h"

#include <cmath>

namespace Barvik::PDF417::Internal {

namespace {

// The start pattern (8,1,1,1,1,1,1,3) and stop pattern (7,1,1,3,1,1,1,2,1) as module bits.
constexpr int START_PATTERN = 0x1fea8;
constexpr int STOP_PATTERN = 0x3fa29;

// Target width-to-height ratio of the printed symbol, the measure by which determineDimensions
// ranks its choices.
constexpr float PREFERRED_RATIO = 3.0f;
// Module width and row height in millimetres, for the shape of the symbol.
constexpr float DEFAULT_MODULE_WIDTH = 0.357f;
constexpr float HEIGHT = 2.0f;

constexpr int PAD_CODEWORD = 900;

int calculateNumberOfRows(int m, int k, int c)
{
    // The + 1 counts the length descriptor, and the result is ceil((m + 1 + k) / c). A total of 19
    // with c = 3 gives 6 + 1 = 7 rows; a total of 18 gives 7, then 21 >= 21 lowers it to 6.
    int r = ((m + 1 + k) / c) + 1;
    if (c * r >= (m + 1 + k + c))
        --r;
    return r;
}

int getNumberOfPadCodewords(int m, int k, int c, int r)
{
    // n is the slots left for descriptor, data and pads after k EC codewords; for c = 3, r = 7, k
    // = 8, m = 10 it is 13, so 2 pads.
    const int n = c * r - k;
    return n > m + 1 ? n - m - 1 : 0;
}

// The `len` modules of `pattern`, most significant bit first, as runs of bars and spaces.
void encodeChar(int pattern, int len, BarcodeRow& logic)
{
    int map = 1 << (len - 1);
    // last starts equal to the first bit, so the first module extends a run instead of writing an
    // empty bar.
    bool last = (pattern & map) != 0; // Initialize to inverse of first bit
    int width = 0;
    for (int i = 0; i < len; ++i) {
        const bool black = (pattern & map) != 0;
        if (last == black) {
            ++width;
        } else {
            logic.addBar(last, width);
            last = black;
            width = 1;
        }
        map >>= 1;
    }
    logic.addBar(last, width);
}

} // namespace

void PDF417::setDimensions(int maxCols, int minCols, int maxRows, int minRows)
{
    if (minCols < 1 || minCols > maxCols || maxCols > PDF417Common::MAX_COLUMNS_IN_BARCODE ||
        minRows < PDF417Common::MIN_ROWS_IN_BARCODE || minRows > maxRows ||
        maxRows > PDF417Common::MAX_ROWS_IN_BARCODE)
        throw ArgumentException("Dimensions must satisfy 1 <= minCols <= maxCols <= 30 and 3 <= minRows <= maxRows <= 90");
    maxCols_ = maxCols;
    minCols_ = minCols;
    maxRows_ = maxRows;
    minRows_ = minRows;
}

void PDF417::setEncoding(std::string encodingName)
{
    if (!Common::isKnownCharset(encodingName))
        throw ArgumentException("Unsupported character set: " + encodingName);
    encoding_ = std::move(encodingName);
}

std::pair<int, int> PDF417::determineDimensions(int sourceCodeWords, int errorCorrectionCodeWords) const
{
    float ratio = 0.0f;
    std::optional<std::pair<int, int>> dimension;
    for (int cols = minCols_; cols <= maxCols_; ++cols) {
        const int rows = calculateNumberOfRows(sourceCodeWords, errorCorrectionCodeWords, cols);
        // Rows shrink as columns grow, so once they fall below minRows no wider choice can reach
        // it again.
        if (rows < minRows_)
            break;
        // More codewords than the error correction can locate cannot be read.
        if (rows > maxRows_ || cols * rows > PDF417Common::MAX_CODEWORDS_IN_BARCODE)
            continue;
        const float newRatio = (static_cast<float>(17 * cols + 69) * DEFAULT_MODULE_WIDTH) / (static_cast<float>(rows) * HEIGHT);
        // ignore if previous ratio is closer to preferred ratio
        if (dimension && std::fabs(newRatio - PREFERRED_RATIO) > std::fabs(ratio - PREFERRED_RATIO))
            continue;
        ratio = newRatio;
        dimension = std::pair{cols, rows};
    }
    // Handle case when min values were larger than necessary
    if (!dimension && calculateNumberOfRows(sourceCodeWords, errorCorrectionCodeWords, minCols_) < minRows_ &&
        minCols_ * minRows_ <= PDF417Common::MAX_CODEWORDS_IN_BARCODE)
        dimension = std::pair{minCols_, minRows_};
    if (!dimension)
        throw WriterException("Unable to fit message in columns");
    return *dimension;
}

void PDF417::generateBarcodeLogic(std::string_view msg, int errorCorrectionLevel)
{
    // 1. step: High-level encoding
    const int errorCorrectionCodeWords = PDF417ErrorCorrection::getErrorCorrectionCodewordCount(errorCorrectionLevel);
    const std::vector<int> highLevel =
        PDF417HighLevelEncoder::encodeHighLevel(msg, compaction_, encoding_, disableEci_);
    const int sourceCodeWords = static_cast<int>(highLevel.size());

    const auto [cols, rows] = determineDimensions(sourceCodeWords, errorCorrectionCodeWords);
    const int pad = getNumberOfPadCodewords(sourceCodeWords, errorCorrectionCodeWords, cols, rows);

    // 2. step: construct data codewords
    if (sourceCodeWords + errorCorrectionCodeWords + 1 > PDF417Common::NUMBER_OF_CODEWORDS)
        throw WriterException("Encoded message contains to many code words, message to big (" +
                              std::to_string(Common::utf8Length(msg)) + " bytes)");
    // The length descriptor counts itself, the data and the pads but not the EC codewords; n plus
    // the EC count equals cols x rows, the number encodeLowLevel reads.
    const int n = sourceCodeWords + pad + 1;
    std::vector<int> dataCodewords;
    dataCodewords.reserve(static_cast<size_t>(n + errorCorrectionCodeWords));
    dataCodewords.push_back(n);
    dataCodewords.insert(dataCodewords.end(), highLevel.begin(), highLevel.end());
    dataCodewords.insert(dataCodewords.end(), static_cast<size_t>(pad), PAD_CODEWORD);

    // 3. step: Error correction
    const std::vector<int> ec = PDF417ErrorCorrection::generateErrorCorrection(dataCodewords, errorCorrectionLevel);
    dataCodewords.insert(dataCodewords.end(), ec.begin(), ec.end());

    // 4. step: low-level encoding
    barcodeMatrix_.emplace(rows, cols);
    encodeLowLevel(dataCodewords, cols, rows, errorCorrectionLevel);
}

void PDF417::encodeLowLevel(std::span<const int> fullCodewords, int c, int r, int errorCorrectionLevel)
{
    const auto& codewordTable = PDF417Common::clusterPatterns();
    size_t idx = 0;
    for (int y = 0; y < r; ++y) {
        // Rows cycle through three pattern tables, and the row indicators follow the same
        // three-row cycle.
        const int cluster = y % 3;
        barcodeMatrix_->startRow();
        BarcodeRow& row = barcodeMatrix_->getCurrentRow();
        encodeChar(START_PATTERN, 17, row);

        // Every group of three rows adds 30 to both indicators. For r = 7, c = 3 and level 2, rows
        // 0 to 2 give left 2, 6, 2 and right 2, 2, 6; row 3 gives left 32.
        const int base = 30 * (y / 3);
        int left;
        int right;
        // Each cluster places two of three values in its indicators: (r - 1) / 3, level x 3 + (r -
        // 1) % 3, and c - 1.
        if (cluster == 0) {
            left = base + (r - 1) / 3;
            right = base + c - 1;
        } else if (cluster == 1) {
            left = base + errorCorrectionLevel * 3 + (r - 1) % 3;
            right = base + (r - 1) / 3;
        } else {
            left = base + c - 1;
            right = base + errorCorrectionLevel * 3 + (r - 1) % 3;
        }
        const auto& patterns = codewordTable[static_cast<size_t>(cluster)];
        encodeChar(patterns[static_cast<size_t>(left)], 17, row);
        // idx runs across rows, so codewords fill the matrix left to right, top to bottom, and c x
        // r of them are consumed.
        for (int x = 0; x < c; ++x)
            encodeChar(patterns[static_cast<size_t>(fullCodewords[idx++])], 17, row);
        // In compact mode only the lowest bit of STOP_PATTERN is written as one module, and the
        // rest of the row keeps its initial 0 modules.
        if (compact_) {
            encodeChar(STOP_PATTERN, 1, row); // encodes stop line for compact pdf417
        } else {
            encodeChar(patterns[static_cast<size_t>(right)], 17, row);
            // The 18-module stop ends the row at 17 + 17 + 17c + 17 + 18 = 17c + 69 modules.
            encodeChar(STOP_PATTERN, 18, row);
        }
    }
}

} // namespace Barvik::PDF417::Internal
