#pragma once
// A bit matrix as an SVG document.

#include "barvik/common/BitMatrix.h"

#include <string>

namespace Barvik::Wasm {

/// One path of the dark modules, one unit per matrix bit, on a white background; rows that repeat
/// the row above extend its rectangles, so a scaled matrix stays small.
std::string toSvg(const Common::BitMatrix& matrix);

} // namespace Barvik::Wasm
