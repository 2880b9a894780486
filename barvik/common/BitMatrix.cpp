/*
 * Stores a bit grid as row-major 32-bit words, ceil(width / 32) per row, and supports region
 * fills, row copies, rotation, bounding searches, equality, hashing and text conversion. Row-level
 * methods move whole words rather than single bits: rotate180 reads rows with getRow, reverses
 * them and writes them back with setRow. The bounding searches also work word by word, using bit
 * counts inside the first or last nonzero word. ToString and parse use the same text layout, so a
 * printed matrix can be read back with the same cell strings.
 */
#include "barvik/common/BitMatrix.h"

#include "barvik/common/LeafLoop.h"
#include "barvik/core/Exceptions.h"

#include <algorithm>
#include <bit>

namespace Barvik::Common {

BitMatrix::BitMatrix(int dimension) : BitMatrix(dimension, dimension) {}

BitMatrix::BitMatrix(int width, int height)
{
    if (width < 1 || height < 1)
        throw ArgumentException("Both dimensions must be greater than 0");
    // The product is formed in 64 bits so two large ints cannot overflow before the MAX_BITS
    // check.
    if (int64_t{width} * int64_t{height} > MAX_BITS)
        throw ArgumentException("The matrix is too large");
    width_ = width;
    height_ = height;
    // Rounds up to whole words, e.g. width 33 gives (33 + 31) >> 5 = 2.
    rowSize_ = static_cast<int>((int64_t{width} + 31) >> 5);
    bits_.assign(static_cast<size_t>(rowSize_) * static_cast<size_t>(height), 0u);
}

BitMatrix::BitMatrix(int width, int height, int rowSize, std::vector<uint32_t> bits)
    : width_(width), height_(height), rowSize_(rowSize), bits_(std::move(bits))
{
    if (width < 1 || height < 1)
        throw ArgumentException("Both dimensions must be greater than 0");
    // The adopted array may have padded rows or extra words, but it must hold rowSize words for
    // every row, and rowSize must cover width.
    if (rowSize < ((width + 31) >> 5) || bits_.size() < static_cast<size_t>(rowSize) * static_cast<size_t>(height))
        throw ArgumentException("The word array does not fit the matrix");
}

int BitMatrix::Dimension() const
{
    if (width_ != height_)
        throw ArgumentException("Can't call getDimension() on a non-square matrix");
    return width_;
}

void BitMatrix::clear() { std::fill(bits_.begin(), bits_.end(), 0u); }

BARVIK_LEAF_LOOP
void BitMatrix::setRegion(int left, int top, int width, int height)
{
    if (top < 0 || left < 0)
        throw ArgumentException("Left and top must be nonnegative");
    if (height < 1 || width < 1)
        throw ArgumentException("Height and width must be at least 1");
    const int64_t right = int64_t{left} + width;
    const int64_t bottom = int64_t{top} + height;
    if (bottom > height_ || right > width_)
        throw ArgumentException("The region must fit inside the matrix");
    for (int y = top; y < bottom; ++y) {
        const size_t offset = static_cast<size_t>(y) * static_cast<size_t>(rowSize_);
        // Bit x sits at position x & 31 of word x >> 5 in its row, so x = 40 sets bit 8 of the
        // row's second word.
        for (int x = left; x < right; ++x)
            bits_[offset + (static_cast<size_t>(x) >> 5)] |= 1u << (x & 31);
    }
}

BitArray& BitMatrix::getRow(int y, BitArray& row) const
{
    // Reuses the caller's array when it is large enough, so repeated row scans do not allocate;
    // clearing zeroes any words past rowSize_ that the copy leaves untouched.
    if (row.Size() < width_)
        row = BitArray(width_);
    else
        row.clear();
    const auto first = bits_.begin() + static_cast<ptrdiff_t>(y) * rowSize_;
    std::copy(first, first + rowSize_, row.Array().begin());
    return row;
}

BitArray BitMatrix::getRow(int y) const
{
    BitArray row(width_);
    getRow(y, row);
    return row;
}

void BitMatrix::setRow(int y, const BitArray& row)
{
    const auto& words = row.Array();
    // Copies at most rowSize_ words, so a longer row cannot spill into the next row.
    const size_t count = std::min(words.size(), static_cast<size_t>(rowSize_));
    std::copy(words.begin(), words.begin() + static_cast<ptrdiff_t>(count),
              bits_.begin() + static_cast<ptrdiff_t>(y) * rowSize_);
}

void BitMatrix::rotate180()
{
    BitArray topRow(width_);
    BitArray bottomRow(width_);
    // For odd heights the middle row, e.g. i = 2 of 5, is its own mirror and is only reversed.
    for (int i = 0; i < (height_ + 1) / 2; ++i) {
        getRow(i, topRow);
        const int mirrored = height_ - 1 - i;
        getRow(mirrored, bottomRow);
        topRow.reverse();
        bottomRow.reverse();
        setRow(i, bottomRow);
        setRow(mirrored, topRow);
    }
}

std::optional<std::array<int, 4>> BitMatrix::getEnclosingRectangle() const
{
    // Starts from sentinels outside the matrix, so any set word moves all four bounds; if none
    // does, right < left reports an empty matrix.
    int left = width_;
    int top = height_;
    int right = -1;
    int bottom = -1;
    for (int y = 0; y < height_; ++y) {
        for (int x32 = 0; x32 < rowSize_; ++x32) {
            const uint32_t theBits = bits_[static_cast<size_t>(y) * static_cast<size_t>(rowSize_) + static_cast<size_t>(x32)];
            if (theBits == 0)
                continue;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            // Low bit positions are small x. For word 1 with bits 3 and 10 set, left is 32 + 3 =
            // 35 and right is 32 + 31 - 21 = 42.
            left = std::min(left, x32 * 32 + std::countr_zero(theBits));
            right = std::max(right, x32 * 32 + 31 - std::countl_zero(theBits));
        }
    }
    if (right < left || bottom < top)
        return std::nullopt;
    return std::array<int, 4>{left, top, right - left, bottom - top};
}

std::optional<std::array<int, 2>> BitMatrix::getTopLeftOnBit() const
{
    // The first nonzero word in row-major order is the leftmost set word of the topmost set row,
    // so its lowest set bit is the answer, returned as {x, y}.
    const auto found = std::find_if(bits_.begin(), bits_.end(), [](uint32_t w) { return w != 0; });
    if (found == bits_.end())
        return std::nullopt;
    const auto offset = static_cast<int>(found - bits_.begin());
    return std::array<int, 2>{(offset % rowSize_) * 32 + std::countr_zero(*found), offset / rowSize_};
}

std::optional<std::array<int, 2>> BitMatrix::getBottomRightOnBit() const
{
    const auto found = std::find_if(bits_.rbegin(), bits_.rend(), [](uint32_t w) { return w != 0; });
    if (found == bits_.rend())
        return std::nullopt;
    // Turns the reverse iterator into a forward index: with four words, a hit on the last word
    // gives 4 - 0 - 1 = 3.
    const auto offset = static_cast<int>(bits_.rend() - found) - 1;
    return std::array<int, 2>{(offset % rowSize_) * 32 + 31 - std::countl_zero(*found), offset / rowSize_};
}

bool BitMatrix::Equals(const BitMatrix& other) const
{
    // rowSize_ is compared as well, so matrices adopted with different row padding are unequal
    // even when they hold the same bits.
    return width_ == other.width_ && height_ == other.height_ && rowSize_ == other.rowSize_ && bits_ == other.bits_;
}

int32_t BitMatrix::GetHashCode() const
{
    uint32_t hash = static_cast<uint32_t>(width_);
    hash = 31u * hash + static_cast<uint32_t>(width_);
    hash = 31u * hash + static_cast<uint32_t>(height_);
    hash = 31u * hash + static_cast<uint32_t>(rowSize_);
    for (uint32_t word : bits_)
        hash = 31u * hash + word;
    return static_cast<int32_t>(hash);
}

std::string BitMatrix::ToString(std::string_view setString, std::string_view unsetString,
                                std::string_view lineSeparator) const
{
    std::string text;
    text.reserve(static_cast<size_t>(height_) *
                 (static_cast<size_t>(width_) * std::max(setString.size(), unsetString.size()) + lineSeparator.size()));
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x)
            text.append(get(x, y) ? setString : unsetString);
        text.append(lineSeparator);
    }
    return text;
}

std::optional<BitMatrix> BitMatrix::parse(std::string_view text, std::string_view setString,
                                          std::string_view unsetString)
{
    // An empty cell string would match without advancing pos, and the loop would never end.
    if (setString.empty() || unsetString.empty())
        return std::nullopt;
    std::vector<std::vector<bool>> rows;
    std::vector<bool> current;
    size_t pos = 0;
    while (pos < text.size()) {
        // Empty rows are skipped, so "\r\n" separators and trailing newlines add no rows.
        if (text[pos] == '\n' || text[pos] == '\r') {
            if (!current.empty())
                rows.push_back(std::move(current));
            current.clear();
            ++pos;
        } else if (text.substr(pos, setString.size()) == setString) {
            current.push_back(true);
            pos += setString.size();
        } else if (text.substr(pos, unsetString.size()) == unsetString) {
            current.push_back(false);
            pos += unsetString.size();
        } else {
            return std::nullopt;
        }
    }
    if (!current.empty())
        rows.push_back(std::move(current));
    if (rows.empty())
        return std::nullopt;
    // The first row sets the width; a row of any other length makes the text malformed.
    const size_t width = rows.front().size();
    BitMatrix matrix(static_cast<int>(width), static_cast<int>(rows.size()));
    for (size_t y = 0; y < rows.size(); ++y) {
        if (rows[y].size() != width)
            return std::nullopt;
        for (size_t x = 0; x < width; ++x)
            if (rows[y][x])
                matrix.set(static_cast<int>(x), static_cast<int>(y));
    }
    return matrix;
}

} // namespace Barvik::Common
