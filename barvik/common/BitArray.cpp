/*
 * Implements the packed bit row. Range setting and testing work a word at a time using masks.
 * getNextSet and getNextUnset skip zero words and locate the bit with countr_zero. Appending grows
 * storage to exactly the number of words needed. reverse mirrors the bits by bit-reversing each
 * word, then shifting the padding out. bits_ keeps at least wordCount(size_) words.
 */
#include "barvik/common/BitArray.h"

#include "barvik/common/LeafLoop.h"
#include "barvik/core/Exceptions.h"

#include <algorithm>
#include <bit>

namespace Barvik::Common {
namespace {

// Rounds up to whole words: 32 bits need 1 word, 33 need 2 and 0 need 0.
size_t wordCount(int size) { return (static_cast<size_t>(size) + 31) >> 5; }

// Mask of the bits lo..hi (inclusive) of a word, 0 <= lo <= hi <= 31.
uint32_t rangeMask(int lo, int hi) { return (0xFFFFFFFFu >> (31 - hi)) & (0xFFFFFFFFu << lo); }

} // namespace

// Keeps one zero word even at size 0.
BitArray::BitArray() : bits_(1, 0u), size_(0) {}

BitArray::BitArray(int size)
{
    if (size < 1)
        throw ArgumentException("size must be at least 1");
    size_ = size;
    bits_.assign(wordCount(size), 0u);
}

// A shorter vector is padded with zero words, while a longer one is kept as is, so Array() may
// hold more words than Size() needs.
BitArray::BitArray(std::vector<uint32_t> bits, int size) : bits_(std::move(bits)), size_(size)
{
    if (bits_.size() < wordCount(size))
        bits_.resize(wordCount(size), 0u);
}

void BitArray::setRange(int start, int end)
{
    if (end < start || start < 0 || wordCount(end) > bits_.size())
        throw ArgumentException("");
    if (end == start)
        return;
    // Making end inclusive lets end >> 5 name the last word actually touched. Without this,
    // setRange(0, 32) would reach into word 1.
    --end; // inclusive from here on
    const int firstWord = start >> 5;
    const int lastWord = end >> 5;
    // For setRange(30, 35), end becomes 34 and the loop covers words 0 and 1. Word 0 gets lo 30,
    // hi 31 (mask 0xC0000000), and word 1 gets lo 0, hi 2 (mask 0x7).
    for (int word = firstWord; word <= lastWord; ++word) {
        const int lo = word > firstWord ? 0 : start & 31;
        const int hi = word < lastWord ? 31 : end & 31;
        bits_[static_cast<size_t>(word)] |= rangeMask(lo, hi);
    }
}

void BitArray::clear() { std::fill(bits_.begin(), bits_.end(), 0u); }

bool BitArray::isRange(int start, int end, bool value) const
{
    if (end < start || start < 0 || wordCount(end) > bits_.size())
        throw ArgumentException("");
    if (end == start)
        return true;
    --end;
    const int firstWord = start >> 5;
    const int lastWord = end >> 5;
    for (int word = firstWord; word <= lastWord; ++word) {
        const int lo = word > firstWord ? 0 : start & 31;
        const int hi = word < lastWord ? 31 : end & 31;
        const uint32_t mask = rangeMask(lo, hi);
        // Every masked bit must equal value: for true the masked word must equal the mask, for
        // false it must be zero.
        if ((bits_[static_cast<size_t>(word)] & mask) != (value ? mask : 0u))
            return false;
    }
    return true;
}

int BitArray::getNextSet(int from) const
{
    // Anything at or past the end returns Size(), and a negative from is treated as 0.
    if (from >= size_)
        return size_;
    from = std::max(from, 0);
    size_t word = static_cast<size_t>(from) >> 5;
    // The mask drops the bits below from within the first word.
    uint32_t current = bits_[word] & (0xFFFFFFFFu << (from & 31));
    while (current == 0) {
        if (++word >= wordCount(size_))
            return size_;
        current = bits_[word];
    }
    const int result = static_cast<int>(word << 5) + std::countr_zero(current);
    // Clamps a hit in the padding bits above Size() in the last word.
    return std::min(result, size_);
}

int BitArray::getNextUnset(int from) const
{
    if (from >= size_)
        return size_;
    from = std::max(from, 0);
    size_t word = static_cast<size_t>(from) >> 5;
    uint32_t current = ~bits_[word] & (0xFFFFFFFFu << (from & 31));
    while (current == 0) {
        if (++word >= wordCount(size_))
            return size_;
        current = ~bits_[word];
    }
    const int result = static_cast<int>(word << 5) + std::countr_zero(current);
    // For a 10-bit row with every bit set, the inverted word 0 has bit 10 set from the padding,
    // and the min turns that hit into Size() = 10.
    return std::min(result, size_);
}

void BitArray::ensureCapacity(int size)
{
    // Grow to exactly the words needed: callers append bit by bit into symbol-sized buffers.
    if (wordCount(size) > bits_.size())
        bits_.resize(wordCount(size), 0u);
}

void BitArray::appendBit(bool bit)
{
    // Capacity comes first because set writes straight into the word.
    ensureCapacity(size_ + 1);
    if (bit)
        set(size_);
    ++size_;
}

void BitArray::appendBits(uint32_t value, int numBits)
{
    if (numBits < 0 || numBits > 32)
        throw ArgumentException("Num bits must be between 0 and 32");
    ensureCapacity(size_ + numBits);
    // Most significant bit first: appendBits(0b101, 3) appends 1, 0, 1. When numBits is 0, nothing
    // is appended.
    for (int left = numBits; left > 0; --left)
        appendBit(((value >> (left - 1)) & 1u) == 1u);
}

void BitArray::appendBitArray(const BitArray& other)
{
    const int otherSize = other.size_;
    ensureCapacity(size_ + otherSize);
    for (int i = 0; i < otherSize; ++i)
        appendBit(other.get(i));
}

void BitArray::xorWith(const BitArray& other)
{
    // Compares word counts, not sizes, so rows of different Size() with the same word count are
    // combined.
    if (bits_.size() != other.bits_.size())
        throw ArgumentException("Sizes don't match");
    for (size_t i = 0; i < bits_.size(); ++i)
        bits_[i] ^= other.bits_[i];
}

void BitArray::toBytes(int bitOffset, std::span<uint8_t> array, int offset, int numBytes) const
{
    // Each byte is filled from its high bit down: bits 1,0,0,0,0,0,0,1 give 0x81.
    for (int i = 0; i < numBytes; ++i) {
        uint32_t theByte = 0;
        for (int j = 0; j < 8; ++j) {
            if (get(bitOffset))
                theByte |= 1u << (7 - j);
            ++bitOffset;
        }
        array[static_cast<size_t>(offset + i)] = static_cast<uint8_t>(theByte);
    }
}

BARVIK_LEAF_LOOP
void BitArray::reverse()
{
    // Words beyond wordCount(size_) come out zero.
    std::vector<uint32_t> reversed(bits_.size(), 0u);
    const size_t words = wordCount(size_);
    // Reverse whole words, then shift the result down so the padding above size_ drops out.
    for (size_t i = 0; i < words; ++i) {
        uint32_t x = bits_[i];
        // Swaps adjacent bits, then pairs, then nibbles; the byte swap below completes a full
        // 32-bit reversal.
        x = ((x >> 1) & 0x55555555u) | ((x & 0x55555555u) << 1);
        x = ((x >> 2) & 0x33333333u) | ((x & 0x33333333u) << 2);
        x = ((x >> 4) & 0x0F0F0F0Fu) | ((x & 0x0F0F0F0Fu) << 4);
        x = __builtin_bswap32(x); // std::byteswap is C++23
        reversed[words - 1 - i] = x;
    }
    // With size 40 there are 2 words and shift is 24: after reversal the 40 bits fill the top of
    // 64, and moving them down by 24 puts bit 39 at 0.
    const int shift = static_cast<int>(words * 32) - size_;
    // The test shift > 0 skips sizes that are a multiple of 32, where 32 - shift would be a 32-bit
    // shift, which is undefined for uint32_t.
    if (shift > 0 && words > 0) {
        for (size_t i = 0; i + 1 < words; ++i)
            reversed[i] = (reversed[i] >> shift) | (reversed[i + 1] << (32 - shift));
        reversed[words - 1] >>= shift;
    }
    bits_ = std::move(reversed);
}

int BitArray::numberOfTrailingZeros(uint32_t num) { return num == 0 ? 32 : std::countr_zero(num); }

std::vector<uint32_t> BitArray::makeArray(int size) { return std::vector<uint32_t>(wordCount(size), 0u); }

bool BitArray::Equals(const BitArray& other) const
{
    if (size_ != other.size_)
        return false;
    const size_t words = wordCount(size_);
    // Only the words that cover Size() are compared; any extra words are ignored.
    return std::equal(bits_.begin(), bits_.begin() + static_cast<ptrdiff_t>(words), other.bits_.begin());
}

int32_t BitArray::GetHashCode() const
{
    uint32_t hash = static_cast<uint32_t>(size_);
    // Seeded with the size, then every stored word is mixed in with the multiplier 31.
    for (uint32_t word : bits_)
        hash = 31u * hash + word;
    return static_cast<int32_t>(hash);
}

std::string BitArray::ToString() const
{
    std::string text;
    text.reserve(static_cast<size_t>(size_) + static_cast<size_t>(size_ / 8) + 1);
    for (int i = 0; i < size_; ++i) {
        // A space goes before bits 0, 8, 16 and so on, so the text starts with a space; the
        // reserve counts size + size / 8 + 1.
        if ((i & 0x07) == 0)
            text.push_back(' ');
        text.push_back(get(i) ? 'X' : '.');
    }
    return text;
}

} // namespace Barvik::Common
