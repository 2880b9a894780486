#pragma once
// Which symbol shapes the writer may choose.

namespace Barvik::Datamatrix::Encoder {

enum class SymbolShapeHint { FORCE_NONE = 0, FORCE_SQUARE = 1, FORCE_RECTANGLE = 2 };

} // namespace Barvik::Datamatrix::Encoder
