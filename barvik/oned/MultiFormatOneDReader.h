#pragma once
// The one-dimensional family as one reader: every row goes to each chosen symbology in turn.

#include "barvik/oned/OneDReader.h"

#include <memory>
#include <vector>

namespace Barvik::OneD {

class MultiFormatOneDReader : public OneDReader {
public:
    /// Chooses the readers from POSSIBLE_FORMATS (all of them when absent); `hints` may be nullptr.
    explicit MultiFormatOneDReader(const DecodeHints* hints) : MultiFormatOneDReader(DecodeSettings::from(hints)) {}
    explicit MultiFormatOneDReader(const DecodeSettings& settings);

    using OneDReader::decodeRow;
    std::optional<Result> decodeRow(int rowNumber, const Common::BitArray& row, const DecodeSettings& settings) override;
    std::optional<Result> decodeRow(int rowNumber, const Common::BitArray& row, const RowRuns& runs,
                                    const DecodeSettings& settings) override;
    std::optional<Result> decodeExtension(int rowNumber, const Common::BitArray& row, int rowOffset) override;
    void reset() override;

    size_t readerCount() const { return readers_.size(); }

private:
    std::vector<std::unique_ptr<OneDReader>> readers_;
    RowRuns runs_;
};

} // namespace Barvik::OneD
