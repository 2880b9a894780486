#pragma once
// Library results as plain Python values, so that they pickle and cross process boundaries.

#include "barvik/core/Result.h"

#include <pybind11/pybind11.h>

#include <optional>
#include <string>

namespace Barvik::Python {

/// {"text", "bytes", "format", "points", "orientation", "metadata"}: str or None, bytes or None,
/// the format name, a list of (x, y) tuples (None where a reader knows no point), degrees, and a
/// dict keyed by lower-case metadata names.
pybind11::dict resultFields(const Result& result);

/// What the content parsers make of a decoded text: a dict with "type", the fields of that type
/// and "display".
pybind11::dict parsedContent(const std::string& text, BarcodeFormat format);

} // namespace Barvik::Python
