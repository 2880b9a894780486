#include "barvik/datamatrix/detector/NoiseCells.h"

#include "barvik/common/PopcountDispatch.h"

#include <algorithm>
#include <bit>

namespace Barvik::Datamatrix::Internal {

namespace {

// A cell is noise when more than this share of neighbouring pixel pairs differ, both along and
// across the rows. Independent pixels differ in half the pairs (more than 4 standard deviations
// above this on a full cell); modules of 1.5 pixels differ in at most a third along either axis.
constexpr int NOISE_PERCENT = 40;

} // namespace

void NoiseCells::compute(const Common::BitMatrix& image)
{
    const int width = image.Width();
    const int height = image.Height();
    rowWords_ = image.RowSize();
    const int bands = (height + CELL_ROWS - 1) / CELL_ROWS;
    flags_.assign(static_cast<size_t>(bands) * static_cast<size_t>(rowWords_), 0);
    along_.resize(static_cast<size_t>(rowWords_));
    across_.resize(static_cast<size_t>(rowWords_));
    const std::vector<uint32_t>& words = image.words();
    Common::withFastPopcount([&]() __attribute__((always_inline)) {
        for (int band = 0; band < bands; ++band) {
            std::fill(along_.begin(), along_.end(), 0u);
            std::fill(across_.begin(), across_.end(), 0u);
            const int top = band * CELL_ROWS;
            const int bottom = std::min(height, top + CELL_ROWS);
            for (int y = top; y < bottom; ++y) {
                const uint32_t* row = &words[static_cast<size_t>(y) * static_cast<size_t>(rowWords_)];
                const uint32_t* next = y + 1 < height ? row + rowWords_ : nullptr;
                for (int w = 0; w < rowWords_; ++w) {
                    const uint32_t word = row[w];
                    // Pairs inside the word and the pair across into the next word.
                    const uint32_t following = w + 1 < rowWords_ ? row[w + 1] << 31 : (word & 0x80000000u);
                    along_[static_cast<size_t>(w)] += static_cast<uint32_t>(std::popcount(word ^ ((word >> 1) | following)));
                    if (next != nullptr)
                        across_[static_cast<size_t>(w)] += static_cast<uint32_t>(std::popcount(word ^ next[w]));
                }
            }
            const int rows = bottom - top;
            for (int w = 0; w < rowWords_; ++w) {
                const int cellWidth = std::min(32, width - w * 32);
                const uint32_t pairs = static_cast<uint32_t>(cellWidth * rows);
                const uint32_t limit = pairs * NOISE_PERCENT / 100;
                if (along_[static_cast<size_t>(w)] > limit && across_[static_cast<size_t>(w)] > limit)
                    flags_[static_cast<size_t>(band) * static_cast<size_t>(rowWords_) + static_cast<size_t>(w)] = 1;
            }
        }
    });
}

} // namespace Barvik::Datamatrix::Internal
