#pragma once
// Pictures of what a decode run found: the input image with every symbol's outline and label.

#include "ImageIO.h"

#include "barvik/core/Result.h"

#include <string>
#include <vector>

namespace Barvik::Cli {

/// The file name under `folder` that the picture of `input` goes to.
std::string annotationPath(const std::string& folder, const std::string& input);

/// Writes `image` as an RGB PNG with the outline through each result's points drawn in red
/// (a cross where a result has a single point) and a "FORMAT: text" label in yellow on a black
/// box next to it, kept inside the picture; an image without outlines is a miss.
void writeAnnotation(const std::string& folder, const std::string& input, const ImageIO::Image& image,
                     const std::vector<Result>& results);

} // namespace Barvik::Cli
