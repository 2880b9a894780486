#pragma once
// The EAN/UPC family as one row reader: the start guard is searched once per row and offered to
// each chosen reader; an EAN-13 with leading 0 comes back as UPC-A.

#include "barvik/oned/UPCEANReader.h"

#include <memory>
#include <vector>

namespace Barvik::OneD {

class MultiFormatUPCEANReader : public OneDReader {
public:
    /// Chooses the readers from POSSIBLE_FORMATS (EAN-13, EAN-8 and UPC-E when absent or when the
    /// list selects none); `hints` may be nullptr.
    explicit MultiFormatUPCEANReader(const DecodeHints* hints) : MultiFormatUPCEANReader(DecodeSettings::from(hints)) {}
    explicit MultiFormatUPCEANReader(const DecodeSettings& settings);

    using OneDReader::decode;
    using OneDReader::decodeRow;
    std::optional<Result> decodeRow(int rowNumber, const Common::BitArray& row, const DecodeSettings& settings) override;
    std::optional<Result> decodeRow(int rowNumber, const Common::BitArray& row, const RowRuns& runs,
                                    const DecodeSettings& settings) override;
    std::optional<Result> decodeExtension(int rowNumber, const Common::BitArray& row, int rowOffset) override;
    void reset() override;

private:
    std::vector<std::unique_ptr<UPCEANReader>> readers_;
    RowRuns runs_;
};

} // namespace Barvik::OneD
