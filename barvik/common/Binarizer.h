#pragma once
// Turns greys into black and white bits.

#include "barvik/common/BitArray.h"
#include "barvik/common/BitMatrix.h"
#include "barvik/common/LuminanceSource.h"

#include <memory>

namespace Barvik::Common {

class Binarizer {
public:
    virtual ~Binarizer() = default;
    Binarizer(const Binarizer&) = delete;
    Binarizer& operator=(const Binarizer&) = delete;

    const std::shared_ptr<Common::LuminanceSource>& LuminanceSource() const { return source_; }
    int Width() const { return source_->Width(); }
    int Height() const { return source_->Height(); }

    /// Thresholds row y into `row` (reused and cleared when it holds at least Width() bits, else
    /// replaced). Returns false when the row cannot be thresholded (too little contrast).
    virtual bool getBlackRow(int y, BitArray& row) = 0;
    /// The whole image, or nullptr when it cannot be thresholded.
    virtual std::shared_ptr<const BitMatrix> BlackMatrix() = 0;
    /// A new binarizer of the same kind over another source.
    virtual std::unique_ptr<Binarizer> createBinarizer(std::shared_ptr<Common::LuminanceSource> source) const = 0;

protected:
    /// Throws ArgumentException "Source must be non-null." for a null source.
    explicit Binarizer(std::shared_ptr<Common::LuminanceSource> source);

private:
    std::shared_ptr<Common::LuminanceSource> source_;
};

} // namespace Barvik::Common
