#pragma once
// The eight QR data masks (ISO/IEC 18004 Table 10). A mask inverts the data modules for which its
// condition holds; i is the row and j the column.

#include "barvik/common/BitMatrix.h"

namespace Barvik::QrCode::Internal {

class DataMask {
public:
    virtual ~DataMask() = default;

    /// The mask numbered `reference` (0..7); throws ArgumentException (no message) otherwise.
    static const DataMask& forReference(int reference);

    /// Whether the module in row i, column j is inverted by this mask.
    virtual bool isMasked(int i, int j) const = 0;

    /// Flips every module of the top-left dimension x dimension square that the mask covers, which
    /// undoes (or re-applies) the mask. Function patterns are flipped too; the caller skips them.
    void unmaskBitMatrix(Common::BitMatrix& bits, int dimension) const;

    class DataMask000;
    class DataMask001;
    class DataMask010;
    class DataMask011;
    class DataMask100;
    class DataMask101;
    class DataMask110;
    class DataMask111;

protected:
    DataMask() = default;
};

class DataMask::DataMask000 final : public DataMask {
public:
    bool isMasked(int i, int j) const override { return ((i + j) & 0x01) == 0; }
};

class DataMask::DataMask001 final : public DataMask {
public:
    bool isMasked(int i, int /*j*/) const override { return (i & 0x01) == 0; }
};

class DataMask::DataMask010 final : public DataMask {
public:
    bool isMasked(int /*i*/, int j) const override { return j % 3 == 0; }
};

class DataMask::DataMask011 final : public DataMask {
public:
    bool isMasked(int i, int j) const override { return (i + j) % 3 == 0; }
};

class DataMask::DataMask100 final : public DataMask {
public:
    bool isMasked(int i, int j) const override { return (((i >> 1) + (j / 3)) & 0x01) == 0; }
};

class DataMask::DataMask101 final : public DataMask {
public:
    bool isMasked(int i, int j) const override
    {
        const int temp = i * j;
        return (temp & 0x01) + (temp % 3) == 0;
    }
};

class DataMask::DataMask110 final : public DataMask {
public:
    bool isMasked(int i, int j) const override
    {
        const int temp = i * j;
        return (((temp & 0x01) + (temp % 3)) & 0x01) == 0;
    }
};

class DataMask::DataMask111 final : public DataMask {
public:
    bool isMasked(int i, int j) const override { return ((((i + j) & 0x01) + ((i * j) % 3)) & 0x01) == 0; }
};

} // namespace Barvik::QrCode::Internal
