#include "barvik/qrcode/decoder/QRCodeDecoderMetaData.h"

#include <utility>

namespace Barvik::QrCode::Internal {

// Out of line: inlined into callers with a known two-point list, GCC 12 warns about the guarded
// swap below (a false -Warray-bounds report).
void QRCodeDecoderMetaData::applyMirroredCorrection(ResultPoints& points) const
{
    if (!mirrored_ || points.size() < 3)
        return;
    std::swap(points[0], points[2]);
}

} // namespace Barvik::QrCode::Internal
