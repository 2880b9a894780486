#pragma once
// Finds an EAN/UPC add-on to the right of a symbol: the 5-digit form is tried first.

#include "barvik/oned/UPCEANExtension2Support.h"
#include "barvik/oned/UPCEANExtension5Support.h"

#include <array>

namespace Barvik::OneD {

class UPCEANExtensionSupport {
public:
    /// Element widths of the add-on start guard, bar first.
    static constexpr std::array<int, 3> EXTENSION_START_PATTERN = {1, 1, 2};

    /// The add-on whose start guard is the first one at or after `rowOffset`, or nullopt.
    std::optional<Result> decodeRow(int rowNumber, const Common::BitArray& row, int rowOffset);

private:
    UPCEANExtension2Support twoSupport_;
    UPCEANExtension5Support fiveSupport_;
};

} // namespace Barvik::OneD
