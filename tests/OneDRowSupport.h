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

} // namespace Barvik::Test
