// The RSS-14 and RSS Expanded readers over sequences of rows built from run lengths. The readers
// keep halves and rows across calls, so several rows (forwards and mirrored) go to the same
// instances, as the row scan of one image does.

#include "barvik/common/BitArray.h"
#include "barvik/oned/rss/RSS14Reader.h"
#include "barvik/oned/rss/expanded/RSSExpandedReader.h"

#include <cstddef>
#include <cstdint>

using namespace Barvik;

namespace {

// One byte per run: the low five bits give its width (1-32), bit 5 doubles it. A byte of 0xFF ends
// the row.
Common::BitArray rowFrom(const uint8_t*& data, const uint8_t* end)
{
    const uint8_t* start = data;
    int width = 0;
    while (data < end && *data != 0xFF)
        width += ((*data++ & 0x1F) + 1) << ((start[0] >> 5) & 1);
    Common::BitArray row(width + 1);
    int x = 0;
    for (const uint8_t* run = start; run < data; ++run) {
        const int length = ((*run & 0x1F) + 1) << ((start[0] >> 5) & 1);
        if ((run - start) % 2 == 1)
            row.setRange(x, x + length);
        x += length;
    }
    if (data < end)
        ++data; // the separator
    return row;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 4096)
        return 0;
    OneD::RSS::RSS14Reader rss14;
    OneD::RSS::Expanded::RSSExpandedReader expanded;
    const DecodeSettings settings;
    const uint8_t* end = data + size;
    for (int rowNumber = 0; data < end && rowNumber < 64; ++rowNumber) {
        Common::BitArray row = rowFrom(data, end);
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (attempt == 1)
                row.reverse();
            (void)rss14.decodeRow(rowNumber, row, settings);
            (void)expanded.decodeRow(rowNumber, row, settings);
        }
    }
    return 0;
}
