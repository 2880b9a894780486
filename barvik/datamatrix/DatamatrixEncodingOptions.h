#pragma once
// The Data Matrix settings as typed properties over an encode hint dictionary.

#include "barvik/core/Dimension.h"
#include "barvik/core/EncodingOptions.h"
#include "barvik/datamatrix/encoder/SymbolShapeHint.h"

#include <optional>

namespace Barvik::Datamatrix {

class DatamatrixEncodingOptions final : public IEncodingOptions {
public:
    DatamatrixEncodingOptions() = default;

    EncodeHints& Hints() override { return hints_; }
    const EncodeHints& Hints() const override { return hints_; }

    /// Key DATA_MATRIX_SHAPE; nullopt when absent (any shape). Setting nullopt removes it.
    std::optional<Encoder::SymbolShapeHint> SymbolShape() const;
    void setSymbolShape(std::optional<Encoder::SymbolShapeHint> shape);
    /// Key MIN_SIZE, the smallest symbol in modules (borders included).
    std::optional<Dimension> MinSize() const;
    void setMinSize(std::optional<Dimension> size);
    /// Key MAX_SIZE, the largest symbol in modules.
    std::optional<Dimension> MaxSize() const;
    void setMaxSize(std::optional<Dimension> size);
    /// Key DATA_MATRIX_DEFAULT_ENCODATION, the encodation to start in (an Encoder::Encodation).
    std::optional<int> DefaultEncodation() const;
    void setDefaultEncodation(std::optional<int> encodation);

private:
    EncodeHints hints_;
};

} // namespace Barvik::Datamatrix
