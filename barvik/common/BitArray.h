#pragma once
// A growable row of bits packed 32 to a word: bit i lives in word i >> 5 at position i & 31.
// A set bit is black (a bar, a dark module).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Barvik::Common {

class BitArray {
public:
    /// Size 0, one zero word.
    BitArray();
    /// `size` clear bits; throws ArgumentException "size must be at least 1" for size < 1.
    explicit BitArray(int size);
    /// Adopts `bits` (at least (size + 31) / 32 words).
    BitArray(std::vector<uint32_t> bits, int size);

    int Size() const { return size_; }
    int SizeInBytes() const { return (size_ + 7) >> 3; }
    /// The word array itself.
    const std::vector<uint32_t>& Array() const { return bits_; }
    std::vector<uint32_t>& Array() { return bits_; }

    /// Bit i; 0 <= i < Size().
    bool get(int i) const { return (bits_[static_cast<size_t>(i) >> 5] >> (i & 31)) & 1u; }
    bool operator[](int i) const { return get(i); }
    /// Sets bit i (there is no clearing single-bit write: use clear, flip or setBulk).
    void set(int i) { bits_[static_cast<size_t>(i) >> 5] |= 1u << (i & 31); }
    void flip(int i) { bits_[static_cast<size_t>(i) >> 5] ^= 1u << (i & 31); }
    /// Stores `newBits` as the word holding bit i.
    void setBulk(int i, uint32_t newBits) { bits_[static_cast<size_t>(i) >> 5] = newBits; }
    /// Sets bits start <= i < end. Throws ArgumentException when end < start or the range leaves the words.
    void setRange(int start, int end);
    void clear();
    /// True when every bit in start <= i < end equals `value` (true for an empty range).
    bool isRange(int start, int end, bool value) const;

    /// First set (unset) bit at or after `from`, or Size() when there is none.
    int getNextSet(int from) const;
    int getNextUnset(int from) const;

    void ensureCapacity(int size);
    void appendBit(bool bit);
    /// Appends the low `numBits` bits of `value`, most significant first; 0 <= numBits <= 32.
    void appendBits(uint32_t value, int numBits);
    void appendBitArray(const BitArray& other);
    /// Word-by-word exclusive or; throws "Sizes don't match" when the word counts differ.
    void xorWith(const BitArray& other);

    /// Writes `numBytes` bytes into `array` from `offset`, each taking the next 8 bits from
    /// `bitOffset`, the first into the byte's most significant bit.
    void toBytes(int bitOffset, std::span<uint8_t> array, int offset, int numBytes) const;

    /// Mirrors the bits: bit i moves to Size() - 1 - i.
    void reverse();

    /// Index of the lowest set bit, 32 for 0.
    static int numberOfTrailingZeros(uint32_t num);
    static std::vector<uint32_t> makeArray(int size);

    bool Equals(const BitArray& other) const;
    bool operator==(const BitArray& other) const { return Equals(other); }
    int32_t GetHashCode() const;
    /// " X.X..." with a space before every 8th bit.
    std::string ToString() const;
    BitArray Clone() const { return *this; }

private:
    std::vector<uint32_t> bits_;
    int size_ = 0;
};

} // namespace Barvik::Common
