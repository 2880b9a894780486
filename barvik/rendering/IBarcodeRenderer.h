#pragma once
// Turns a symbol's bit matrix into an output image.

#include "barvik/common/BitMatrix.h"
#include "barvik/core/BarcodeFormat.h"
#include "barvik/core/EncodingOptions.h"
#include "barvik/rendering/PixelData.h"

#include <string_view>

namespace Barvik::Rendering {

class IBarcodeRenderer {
public:
    virtual ~IBarcodeRenderer() = default;

    /// Renders `matrix`, a symbol of `format` that encodes `content` (empty when unknown), sized by
    /// `options` (nullptr: the matrix's own size).
    virtual PixelData Render(const Common::BitMatrix& matrix, BarcodeFormat format, std::string_view content,
                             const IEncodingOptions* options) const = 0;

    PixelData Render(const Common::BitMatrix& matrix, BarcodeFormat format, std::string_view content) const
    {
        return Render(matrix, format, content, nullptr);
    }

protected:
    IBarcodeRenderer() = default;
    IBarcodeRenderer(const IBarcodeRenderer&) = default;
    IBarcodeRenderer& operator=(const IBarcodeRenderer&) = default;
};

} // namespace Barvik::Rendering
