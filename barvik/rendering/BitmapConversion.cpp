/*
 * Converts a bit matrix to a host bitmap by rendering it through a default pixel renderer with
 * fixed 100 x 100 options.
 */
#include "barvik/rendering/BitmapConversion.h"

#include "barvik/core/EncodingOptions.h"
#include "barvik/rendering/PixelDataRenderer.h"

namespace Barvik::Rendering {

// EAN_8 with empty content gets no text band, since a band needs non-empty content.
Bitmap ToBitmap(const Common::BitMatrix& matrix) { return ToBitmap(matrix, BarcodeFormat::EAN_8, {}); }

Bitmap ToBitmap(const Common::BitMatrix& matrix, BarcodeFormat format, std::string_view content)
{
    // The options a new BarcodeWriter starts with.
    EncodingOptions options;
    // The renderer takes the larger of the matrix size and 100, so a bigger matrix keeps its own
    // size at scale 1.
    options.setWidth(100);
    options.setHeight(100);
    return PixelDataRenderer().Render(matrix, format, content, &options).ToBitmap();
}

} // namespace Barvik::Rendering
