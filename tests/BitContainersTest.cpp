/*
 * Exercises BitArray, BitMatrix and BitSource through their public calls, checking results against
 * slow reference scans, hand-traced values and exact exception messages. Random data comes from
 * fixed seeds, so every run sees the same bits. BitMatrix::getRow fills a BitArray, and BitSource
 * reads bits from a byte span, most significant bit first.
 */
#include "barvik/common/BitArray.h"
#include "barvik/common/BitMatrix.h"
#include "barvik/common/BitSource.h"
#include "barvik/core/Exceptions.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <random>

using namespace Barvik;
using namespace Barvik::Common;
using Barvik::Test::messageOf;

namespace {


} // namespace

TEST(BitArrayTest, ConstructionAndErrors)
{
    // A requested size of zero is refused, yet the default constructor gives a size of zero whose
    // backing array still holds one element.
    EXPECT_EQ(messageOf([] { BitArray(0); }), "size must be at least 1");
    BitArray empty;
    EXPECT_EQ(empty.Size(), 0);
    EXPECT_EQ(empty.Array().size(), 1u);
    BitArray bits(10);
    EXPECT_EQ(messageOf([&] { bits.appendBits(1, 33); }), "Num bits must be between 0 and 32");
    // setRange takes start then end: an end before the start throws, while an empty range such as
    // 5 to 5 counts as matching.
    EXPECT_THROW(bits.setRange(5, 4), ArgumentException);
    EXPECT_TRUE(bits.isRange(5, 5, true));
    BitArray other(40);
    EXPECT_EQ(messageOf([&] { bits.xorWith(other); }), "Sizes don't match");
}

TEST(BitArrayTest, NextSetAndUnsetAgainstSlowScan)
{
    // For each start from 0 to two past the end, a linear walk gives the expected index, and past
    // the end both searches must report Size(). The sizes sit on either side of 32 and 64.
    std::mt19937 random(7);
    for (int size : {1, 31, 32, 33, 64, 100, 257}) {
        BitArray bits(size);
        for (int i = 0; i < size; ++i)
            if (random() % 3 == 0)
                bits.set(i);
        for (int from = 0; from <= size + 2; ++from) {
            int nextSet = from;
            while (nextSet < size && !bits.get(nextSet))
                ++nextSet;
            int nextUnset = from;
            while (nextUnset < size && bits.get(nextUnset))
                ++nextUnset;
            ASSERT_EQ(bits.getNextSet(from), std::min(nextSet, size)) << size << " " << from;
            ASSERT_EQ(bits.getNextUnset(from), std::min(nextUnset, size)) << size << " " << from;
        }
    }
    // Padding bits above Size() never count.
    BitArray allSet(33);
    allSet.setRange(0, 33);
    EXPECT_EQ(allSet.getNextUnset(0), 33);
}

TEST(BitArrayTest, RangesAgainstSlowVersion)
{
    // Starts step by 7 and ends by 5, so ranges begin and end at scattered offsets up to the full
    // 96 bits. The first end of each start equals that start, which gives an empty range.
    for (int start = 0; start < 70; start += 7)
        for (int end = start; end <= 96; end += 5) {
            BitArray bits(96);
            bits.setRange(start, end);
            for (int i = 0; i < 96; ++i)
                ASSERT_EQ(bits.get(i), i >= start && i < end) << start << " " << end << " " << i;
            EXPECT_TRUE(bits.isRange(start, end, true));
            // An empty range holds for both true and false, so only non-empty ranges check the
            // false case.
            if (end - start > 0) {
                EXPECT_FALSE(bits.isRange(start, end, false));
            }
        }
}

TEST(BitArrayTest, ReverseToBytesAppendAndHash)
{
    for (int size : {3, 32, 33, 70}) {
        BitArray bits(size);
        for (int i = 0; i < size; i += 3)
            bits.set(i);
        // Reversing a clone keeps the original as the reference, and reversing again must restore
        // equality.
        BitArray reversed = bits.Clone();
        reversed.reverse();
        for (int i = 0; i < size; ++i)
            ASSERT_EQ(reversed.get(i), bits.get(size - 1 - i)) << size << " " << i;
        reversed.reverse();
        EXPECT_EQ(reversed, bits);
    }

    BitArray stream;
    stream.appendBits(0b10110000, 8);
    // Appending zero bits adds nothing, so the size stays 8.
    stream.appendBits(0xFFFF, 0);
    EXPECT_EQ(stream.Size(), 8);
    uint8_t byte = 0;
    // The bits 1,0,1,1,0,0,0,0 land with the first bit as most significant, giving 0xB0. ToString
    // prints a space, then X for a set bit and a dot for a clear one.
    stream.toBytes(0, std::span<uint8_t>(&byte, 1), 0, 1);
    EXPECT_EQ(byte, 0xB0);
    EXPECT_EQ(stream.ToString(), " X.XX....");

    BitArray three(3);
    three.set(0);
    three.set(2);
    // With bits 0 and 2 set, the stored value is 1 + 4 = 5, so the hash is 31 times the size 3,
    // plus 5.
    EXPECT_EQ(three.GetHashCode(), 31 * 3 + 5);
    three.set(1); // the indexer write never clears...
    three.flip(1);
    EXPECT_FALSE(three.get(1)); // ...flip does
}

TEST(BitMatrixTest, ErrorsAndDimension)
{
    EXPECT_EQ(messageOf([] { BitMatrix(2, 0); }), "Both dimensions must be greater than 0");
    EXPECT_EQ(messageOf([] { BitMatrix(3, 4).Dimension(); }), "Can't call getDimension() on a non-square matrix");
    BitMatrix matrix(10);
    EXPECT_EQ(messageOf([&] { matrix.setRegion(-1, 0, 1, 1); }), "Left and top must be nonnegative");
    EXPECT_EQ(messageOf([&] { matrix.setRegion(0, 0, 0, 1); }), "Height and width must be at least 1");
    // Left 5 plus width 6 reaches 11, past the 10 columns.
    EXPECT_EQ(messageOf([&] { matrix.setRegion(5, 5, 6, 1); }), "The region must fit inside the matrix");
    // Sizes that would overflow or exhaust memory are refused before allocating.
    EXPECT_THROW(BitMatrix(100000, 100000), ArgumentException);
}

TEST(BitMatrixTest, RectanglesAndCorners)
{
    BitMatrix empty(40, 30);
    EXPECT_FALSE(empty.getEnclosingRectangle());
    EXPECT_FALSE(empty.getTopLeftOnBit());
    EXPECT_FALSE(empty.getBottomRightOnBit());

    BitMatrix single(40, 30);
    single.set(3, 4);
    // The last two entries are width and height minus one. A single bit gives 0, 0, and the 30 by
    // 10 region at 33, 5 gives 29, 9, so its bottom-right bit is 33 + 29 = 62, 5 + 9 = 14.
    EXPECT_EQ(single.getEnclosingRectangle(), (std::array<int, 4>{3, 4, 0, 0}));

    BitMatrix region(70, 30);
    region.setRegion(33, 5, 30, 10);
    EXPECT_EQ(region.getEnclosingRectangle(), (std::array<int, 4>{33, 5, 29, 9}));
    EXPECT_EQ(region.getTopLeftOnBit(), (std::array<int, 2>{33, 5}));
    EXPECT_EQ(region.getBottomRightOnBit(), (std::array<int, 2>{62, 14}));
}

TEST(BitMatrixTest, Rotate180RowsTextAndHash)
{
    BitMatrix matrix(35, 3);
    matrix.set(0, 0);
    matrix.set(34, 1);
    matrix.set(5, 2);
    // A half turn maps (x, y) to (34 - x, 2 - y): (0,0) goes to (34,2), (34,1) to (0,1) and (5,2)
    // to (29,0).
    matrix.rotate180();
    EXPECT_TRUE(matrix.get(34, 2));
    EXPECT_TRUE(matrix.get(0, 1));
    EXPECT_TRUE(matrix.get(29, 0));
    EXPECT_EQ(matrix.getEnclosingRectangle(), (std::array<int, 4>{0, 0, 34, 2}));

    BitArray row;
    // getRow fills a default-constructed array, which comes back sized to the matrix width.
    matrix.getRow(1, row);
    EXPECT_EQ(row.Size(), 35);
    EXPECT_TRUE(row.get(0));

    EXPECT_EQ(BitMatrix(1, 1).GetHashCode(), 954304);
    BitMatrix small(2, 2);
    small.set(1, 0);
    // Each cell prints as two characters, "X " when set and two spaces when clear, with a newline
    // after each row. Parsing with the same two strings must give back an equal matrix.
    EXPECT_EQ(small.ToString(), "  X \n    \n");
    EXPECT_EQ(BitMatrix::parse(small.ToString(), "X ", "  "), small);
    EXPECT_EQ(small, small.Clone());
}

TEST(BitSourceTest, ReadsAcrossBytes)
{
    const uint8_t bytes[] = {0xA5, 0x0F};
    BitSource source(bytes);
    // The bytes 0xA5 0x0F are read most significant bit first. The first 4 bits give 0xA = 10, the
    // next 8 join 0x5 and 0x0 into 0x50 = 80, and 4 bits are left.
    EXPECT_EQ(source.readBits(4), 10u);
    EXPECT_EQ(source.readBits(8), 80u);
    EXPECT_EQ(source.available(), 4);
    try {
        // Asking for 5 of the 4 remaining bits throws, with the count as the message and numBits
        // as the parameter name. The failed read consumes nothing, so the last 4 bits still read
        // 0xF = 15.
        source.readBits(5);
        FAIL();
    } catch (const ArgumentException& e) {
        EXPECT_STREQ(e.what(), "5");
        EXPECT_EQ(e.paramName(), "numBits");
    }
    EXPECT_EQ(source.readBits(4), 15u);
    EXPECT_THROW(source.readBits(0), ArgumentException);

    const uint8_t wide[] = {0x12, 0x34, 0x56, 0x78, 0x9A};
    BitSource words(wide);
    EXPECT_EQ(words.readBits(4), 0x1u);
    // After the first nibble, this 32-bit read spans all five bytes: the low nibble of 0x12, then
    // 0x34, 0x56, 0x78 and the high nibble of 0x9A.
    EXPECT_EQ(words.readBits(32), 0x23456789u);
}
