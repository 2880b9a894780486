#pragma once
// A single-symbol reader that tries the four quadrants of the image, then its centre.
// Result points stay in the coordinates of the quadrant that was decoded.

#include "barvik/core/Reader.h"

namespace Barvik::Multi {

class ByQuadrantReader : public Reader {
public:
    /// `delegate` must outlive this reader.
    explicit ByQuadrantReader(Reader& delegate) : delegate_(delegate) {}

    using Reader::decode;
    std::optional<Result> decode(BinaryBitmap& image, const DecodeHints* hints) override;
    void reset() override { delegate_.reset(); }

private:
    Reader& delegate_;
};

} // namespace Barvik::Multi
