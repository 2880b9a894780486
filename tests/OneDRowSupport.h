#pragma once
// Builds binarized rows of one-dimensional symbols for the row-reader tests: modules are appended
// pattern by pattern, then scaled and framed by white quiet zones.

#include "barvik/common/BitArray.h"

#include <span>
#include <vector>

namespace Barvik::Test {

class ModuleRow {
public:
    /// Appends elements of the given module widths, alternating colour, the first one a bar when
    /// `barFirst`.
    ModuleRow& append(std::span<const int> widths, bool barFirst = true)
    {
        bool bar = barFirst;
        for (int width : widths) {
            modules_.insert(modules_.end(), static_cast<size_t>(width), bar);
            bar = !bar;
        }
        return *this;
    }
    ModuleRow& append(std::initializer_list<int> widths, bool barFirst = true)
    {
        return append(std::span<const int>(widths.begin(), widths.size()), barFirst);
    }
    ModuleRow& space(int modules) { return append({modules}, false); }

    /// The row with each module `moduleWidth` pixels wide and `quietZone` white modules on each side.
    Common::BitArray toBitArray(int moduleWidth = 2, int quietZone = 12) const
    {
        const int size = static_cast<int>(modules_.size() + 2 * static_cast<size_t>(quietZone)) * moduleWidth;
        Common::BitArray row(size);
        int x = quietZone * moduleWidth;
        for (bool bar : modules_) {
            if (bar)
                row.setRange(x, x + moduleWidth);
            x += moduleWidth;
        }
        return row;
    }

    const std::vector<bool>& modules() const { return modules_; }

private:
    std::vector<bool> modules_;
};

/// The modules as a camera row sees them: the module width goes from `startWidth` to `endWidth`
/// pixels along the row (perspective), each bar is `barGrowth` pixels wider (ink spread, blur; less
/// than zero: narrower), `quietZone` white pixels on each side. A pixel is black when its centre
/// lies on a bar.
inline Common::BitArray renderRow(const std::vector<bool>& modules, double startWidth, double endWidth,
                                  double barGrowth, int quietZone)
{
    std::vector<double> edges{static_cast<double>(quietZone)};
    const double count = static_cast<double>(modules.size());
    for (size_t i = 0; i < modules.size(); ++i)
        edges.push_back(edges.back() + startWidth + (endWidth - startWidth) * static_cast<double>(i) / count);
    Common::BitArray row(static_cast<int>(edges.back()) + 1 + quietZone);
    for (size_t i = 0; i < modules.size(); ++i) {
        if (!modules[i] || (i > 0 && modules[i - 1]))
            continue;
        size_t end = i;
        while (end < modules.size() && modules[end])
            ++end;
        const double left = edges[i] - barGrowth / 2;
        const double right = edges[end] + barGrowth / 2;
        for (int x = 0; x < row.Size(); ++x)
            if (x + 0.5 >= left && x + 0.5 < right)
                row.set(x);
    }
    return row;
}

} // namespace Barvik::Test
