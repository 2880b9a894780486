#pragma once
// Builds the module layout of a PDF417 symbol: size, length descriptor, padding, error correction
// and rows of start pattern, row indicators, codewords and stop pattern.

#include "barvik/pdf417/encoder/BarcodeMatrix.h"
#include "barvik/pdf417/encoder/Compaction.h"
#include "barvik/pdf417/encoder/PDF417HighLevelEncoder.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace Barvik::PDF417::Internal {

class PDF417 {
public:
    explicit PDF417(bool compact = false) : compact_(compact) {}

    /// Lays out `msg`. Throws ArgumentException "Error correction level must be between 0 and 8!",
    /// WriterException "Encoded message contains to many code words, message to big (<n> bytes)",
    /// "Unable to fit message in columns" and the high-level encoder's errors.
    void generateBarcodeLogic(std::string_view msg, int errorCorrectionLevel);

    /// Columns and rows for `sourceCodeWords` data and `errorCorrectionCodeWords` EC codewords:
    /// the choice within the limits whose shape is closest to 3:1 and that holds at most 928
    /// codewords.
    std::pair<int, int> determineDimensions(int sourceCodeWords, int errorCorrectionCodeWords) const;

    const std::optional<BarcodeMatrix>& getBarcodeMatrix() const { return barcodeMatrix_; }

    void setCompact(bool compact) { compact_ = compact; }
    void setCompaction(Compaction compaction) { compaction_ = compaction; }
    /// Note the argument order. Throws ArgumentException unless 1 <= minCols <= maxCols <= 30 and
    /// 3 <= minRows <= maxRows <= 90.
    void setDimensions(int maxCols, int minCols, int maxRows, int minRows);
    /// Throws ArgumentException for a character set that is not known.
    void setEncoding(std::string encodingName);
    void setDisableEci(bool disabled) { disableEci_ = disabled; }

private:
    void encodeLowLevel(std::span<const int> fullCodewords, int c, int r, int errorCorrectionLevel);

    std::optional<BarcodeMatrix> barcodeMatrix_;
    bool compact_;
    Compaction compaction_ = Compaction::AUTO;
    std::string encoding_{PDF417HighLevelEncoder::DEFAULT_ENCODING};
    bool disableEci_ = false;
    int minCols_ = 2;
    int maxCols_ = 30;
    // Fewer than 3 rows cannot carry the row indicators' three facts.
    int minRows_ = 3;
    int maxRows_ = 30;
};

} // namespace Barvik::PDF417::Internal
