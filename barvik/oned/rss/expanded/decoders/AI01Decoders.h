#pragma once
// The encodation methods that start with a compressed item number (AI 01): followed by other
// general-purpose data, by a weight (with or without a date), or by a price (AI 392x and 393x).

#include "barvik/oned/rss/expanded/decoders/AbstractExpandedDecoder.h"

#include <string>

namespace Barvik::OneD::RSS::Expanded::Decoders {

class AI01decoder : public AbstractExpandedDecoder {
public:
    static constexpr int GTIN_SIZE = 40;

protected:
    using AbstractExpandedDecoder::AbstractExpandedDecoder;

    /// Appends (01) with the item number whose indicator digit is 9 and whose 12 further digits
    /// are in four 10-bit blocks at `pos`; false when a block is not a 3-digit number.
    bool encodeCompressedGtin(ElementString& out, int pos) const;
    /// The same with the indicator digit given.
    bool encodeCompressedGtinWithoutAI(ElementString& out, int pos, int indicatorDigit) const;
};

/// Item number, then general-purpose data.
class AI01AndOtherAIs : public AI01decoder {
public:
    static constexpr int HEADER_SIZE = 4;
    explicit AI01AndOtherAIs(const Common::BitArray& information) : AI01decoder(information) {}
    std::optional<ElementString> parseInformation() override;
};

/// Item number and a weight of `size` bits; the identifier and value come from the method.
class AI01weightDecoder : public AI01decoder {
protected:
    using AI01decoder::AI01decoder;

    /// False when the weight does not fit the method's identifier and six digits.
    bool encodeCompressedWeight(ElementString& out, int pos, int size) const;
    /// The weight's application identifier, or an empty text when the weight is out of range.
    virtual std::string weightIdentifier(int weight) const = 0;
    virtual int checkWeight(int weight) const = 0;
};

/// Item number and a 15-bit weight in 60 bits.
class AI013x0xDecoder : public AI01weightDecoder {
public:
    static constexpr int HEADER_SIZE = 5;
    static constexpr int WEIGHT_SIZE = 15;
    std::optional<ElementString> parseInformation() override;

protected:
    using AI01weightDecoder::AI01weightDecoder;
};

/// Net weight in kilograms with three decimals (3103).
class AI013103decoder : public AI013x0xDecoder {
public:
    explicit AI013103decoder(const Common::BitArray& information) : AI013x0xDecoder(information) {}

protected:
    std::string weightIdentifier(int weight) const override;
    int checkWeight(int weight) const override { return weight; }
};

/// Net weight in pounds with two or three decimals (3202, 3203).
class AI01320xDecoder : public AI013x0xDecoder {
public:
    explicit AI01320xDecoder(const Common::BitArray& information) : AI013x0xDecoder(information) {}

protected:
    std::string weightIdentifier(int weight) const override;
    int checkWeight(int weight) const override { return weight < 10000 ? weight : weight - 10000; }
};

/// Item number, a 20-bit weight whose first digit is the identifier's decimals, and a date.
class AI013x0x1xDecoder : public AI01weightDecoder {
public:
    static constexpr int HEADER_SIZE = 8;
    static constexpr int WEIGHT_SIZE = 20;
    static constexpr int DATE_SIZE = 16;
    AI013x0x1xDecoder(const Common::BitArray& information, std::string firstAIdigits, std::string dateCode)
        : AI01weightDecoder(information), firstAIdigits_(std::move(firstAIdigits)), dateCode_(std::move(dateCode))
    {}
    std::optional<ElementString> parseInformation() override;

protected:
    std::string weightIdentifier(int weight) const override;
    int checkWeight(int weight) const override { return weight % 100000; }

private:
    /// Appends the date field unless the value means "no date"; false when it is out of range.
    bool encodeCompressedDate(ElementString& out, int pos) const;

    std::string firstAIdigits_;
    std::string dateCode_;
};

/// Item number and an amount payable (392x) in general-purpose digits.
class AI01392xDecoder : public AI01decoder {
public:
    static constexpr int HEADER_SIZE = 8;
    static constexpr int LAST_DIGIT_SIZE = 2;
    explicit AI01392xDecoder(const Common::BitArray& information) : AI01decoder(information) {}
    std::optional<ElementString> parseInformation() override;
};

/// Item number and an amount payable with its ISO 4217 currency code (393x).
class AI01393xDecoder : public AI01decoder {
public:
    static constexpr int HEADER_SIZE = 8;
    static constexpr int LAST_DIGIT_SIZE = 2;
    static constexpr int FIRST_THREE_DIGITS_SIZE = 10;
    explicit AI01393xDecoder(const Common::BitArray& information) : AI01decoder(information) {}
    std::optional<ElementString> parseInformation() override;
};

} // namespace Barvik::OneD::RSS::Expanded::Decoders
