/*
 * Renders a bit matrix as an SVG string. It scans the matrix in bands of identical consecutive
 * rows, and each run of set bits in a band becomes one rectangle subpath of a single black path,
 * drawn over a white background.
 */
#include "Svg.h"

namespace Barvik::Wasm {
namespace {

// True when rows a and b agree at every column; both must lie inside the matrix.
bool sameRow(const Common::BitMatrix& matrix, int a, int b)
{
    for (int x = 0; x < matrix.Width(); ++x)
        if (matrix.get(x, a) != matrix.get(x, b))
            return false;
    return true;
}

} // namespace

std::string toSvg(const Common::BitMatrix& matrix)
{
    const std::string width = std::to_string(matrix.Width());
    const std::string height = std::to_string(matrix.Height());
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + width + " " + height +
                      "\" width=\"" + width + "\" height=\"" + height + "\" shape-rendering=\"crispEdges\">" +
                      "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/><path fill=\"#000\" d=\"";
    for (int y = 0; y < matrix.Height();) {
        int bandHeight = 1;
        // Grows the band while later rows equal its first row. For example, a matrix scaled
        // threefold gives bands of height 3, so each run is emitted once, not three times.
        while (y + bandHeight < matrix.Height() && sameRow(matrix, y, y + bandHeight))
            ++bandHeight;
        for (int x = 0; x < matrix.Width();) {
            if (!matrix.get(x, y)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < matrix.Width() && matrix.get(x, y))
                ++x;
            // Relative path: across by the run length, down by the band height, back again, then
            // closed.
            svg += "M" + std::to_string(start) + " " + std::to_string(y) + "h" + std::to_string(x - start) + "v" +
                   std::to_string(bandHeight) + "h-" + std::to_string(x - start) + "z";
        }
        y += bandHeight;
    }
    svg += "\"/></svg>";
    return svg;
}

} // namespace Barvik::Wasm
