#pragma once
// The six encodations. Each encodes from the context's position until the look-ahead prefers
// another encodation or the message ends, then signals the next encodation.

#include "barvik/datamatrix/encoder/EncoderContext.h"

#include <string>
#include <vector>

namespace Barvik::Datamatrix::Encoder {

class Encoder {
public:
    virtual ~Encoder() = default;
    virtual int EncodingMode() const = 0;
    virtual void encode(EncoderContext& context) const = 0;
};

class ASCIIEncoder final : public Encoder {
public:
    int EncodingMode() const override { return ASCII; }
    void encode(EncoderContext& context) const override;
};

/// C40; Text and X12 change the character values.
class C40Encoder : public Encoder {
public:
    int EncodingMode() const override { return C40; }
    void encode(EncoderContext& context) const override;

    /// Appends the values of `c` to `sb` and returns their number.
    virtual int encodeChar(int c, std::string& sb) const;

protected:
    /// The values of characters C40 and Text encode alike (all but the letters).
    int encodeSharedChar(int c, std::string& sb) const;
    /// Writes the buffered values as codeword pairs and leaves the encodation.
    void handleEOD(EncoderContext& context, std::string& buffer) const;
    static void writeNextTriplet(EncoderContext& context, std::string& buffer);
};

class TextEncoder final : public C40Encoder {
public:
    int EncodingMode() const override { return TEXT; }
    int encodeChar(int c, std::string& sb) const override;
};

class X12Encoder final : public C40Encoder {
public:
    int EncodingMode() const override { return X12; }
    void encode(EncoderContext& context) const override;
    int encodeChar(int c, std::string& sb) const override;

private:
    void handleEOD(EncoderContext& context, std::string& buffer) const;
};

class EdifactEncoder final : public Encoder {
public:
    int EncodingMode() const override { return EDIFACT; }
    void encode(EncoderContext& context) const override;
};

class Base256Encoder final : public Encoder {
public:
    int EncodingMode() const override { return BASE256; }
    void encode(EncoderContext& context) const override;
};

} // namespace Barvik::Datamatrix::Encoder
