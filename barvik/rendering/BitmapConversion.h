#pragma once
// A bit matrix as a host bitmap, through the default pixel renderer.

#include "barvik/common/BitMatrix.h"
#include "barvik/core/BarcodeFormat.h"
#include "barvik/core/Bitmap.h"

#include <string_view>

namespace Barvik::Rendering {

/// `matrix` rendered by the default pixel renderer (a new writer's 100 x 100 options, opaque black on white)
/// as an EAN_8 symbol without content, hence without a text band.
Bitmap ToBitmap(const Common::BitMatrix& matrix);
/// The same for a symbol of `format` that encodes `content`.
Bitmap ToBitmap(const Common::BitMatrix& matrix, BarcodeFormat format, std::string_view content);

} // namespace Barvik::Rendering
