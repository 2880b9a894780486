#include "barvik/rendering/BitmapConversion.h"

#include "barvik/core/BarcodeWriter.h"

namespace Barvik::Rendering {

Bitmap ToBitmap(const Common::BitMatrix& matrix) { return ToBitmap(matrix, BarcodeFormat::EAN_8, {}); }

Bitmap ToBitmap(const Common::BitMatrix& matrix, BarcodeFormat format, std::string_view content)
{
    BarcodeWriter writer;
    writer.setFormat(format);
    return writer.Write(matrix, content).ToBitmap();
}

} // namespace Barvik::Rendering
