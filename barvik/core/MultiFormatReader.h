#pragma once
// Tries every symbology reader the hints allow, in order, and returns the first result. The
// reader that succeeds moves to the front, so a reused instance tries it first next time.

#include "barvik/core/DecodeSettings.h"
#include "barvik/core/Reader.h"

#include <memory>
#include <optional>
#include <vector>

namespace Barvik {

class MultiFormatReader : public Reader {
public:
    using Reader::decode;
    /// Rebuilds the reader list from `hints` (see setHints), then decodes.
    std::optional<Result> decode(BinaryBitmap& image, const DecodeHints* hints) override;
    /// Decodes with the list already built (building it without hints the first time).
    std::optional<Result> decodeWithState(BinaryBitmap& image);
    /// Keeps a copy of `hints` (nullptr: none) and builds the reader list: the one-dimensional
    /// family first (last with TRY_HARDER), restricted by POSSIBLE_FORMATS. Without a format list,
    /// an existing non-empty list stays as it is.
    void setHints(const DecodeHints* hints);
    void reset() override;

    /// Number of readers in the list (0 before the first build).
    size_t readerCount() const { return readers_ ? readers_->size() : 0; }

private:
    std::optional<Result> decodeInternal(BinaryBitmap& image);

    std::optional<DecodeHints> hints_;
    DecodeSettings settings_;
    std::optional<std::vector<std::unique_ptr<Reader>>> readers_;
};

} // namespace Barvik
