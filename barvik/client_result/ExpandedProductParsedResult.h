/*
 * Holds the GS1 application-identifier fields read from RSS Expanded text, together with that
 * text. ExpandedProductResultParser fills a Fields value and hands it over, and the constructor
 * makes the raw text the display text. Every accessor returns a stored member, and an absent
 * optional means its AI did not occur.
 */
#pragma once
// The GS1 element strings of an RSS Expanded symbol: product, batch, dates, weight and price.

#include "barvik/client_result/ParsedResult.h"

#include <map>

namespace Barvik::Client::Result {

class ExpandedProductParsedResult : public ParsedResult {
public:
    // WeightType holds KILOGRAM for AI 310x and POUND for 320x.
    static constexpr std::string_view KILOGRAM = "KG";
    static constexpr std::string_view POUND = "LB";

    struct Fields {
        OptionalString productID, sscc, lotNumber, productionDate, packagingDate, bestBeforeDate, expirationDate;
        // weightIncrement and priceIncrement hold the AI's fourth digit as text, for example "3"
        // for AI 3103. priceCurrency is the first three characters of a 393x value.
        OptionalString weight, weightType, weightIncrement, price, priceIncrement, priceCurrency;
        /// Application identifiers without a field of their own, with their values.
        std::map<std::string, std::string> uncommonAIs;
    };

    ExpandedProductParsedResult(std::string rawText, Fields fields)
        : ParsedResult(ParsedResultType::PRODUCT), rawText_(std::move(rawText)), fields_(std::move(fields))
    {
        // The display text is the unparsed bracketed text, not a summary of the fields.
        displayResultValue_ = rawText_;
    }

    const std::string& RawText() const { return rawText_; }
    const OptionalString& ProductID() const { return fields_.productID; }
    const OptionalString& Sscc() const { return fields_.sscc; }
    const OptionalString& LotNumber() const { return fields_.lotNumber; }
    const OptionalString& ProductionDate() const { return fields_.productionDate; }
    const OptionalString& PackagingDate() const { return fields_.packagingDate; }
    const OptionalString& BestBeforeDate() const { return fields_.bestBeforeDate; }
    const OptionalString& ExpirationDate() const { return fields_.expirationDate; }
    const OptionalString& Weight() const { return fields_.weight; }
    const OptionalString& WeightType() const { return fields_.weightType; }
    const OptionalString& WeightIncrement() const { return fields_.weightIncrement; }
    const OptionalString& Price() const { return fields_.price; }
    const OptionalString& PriceIncrement() const { return fields_.priceIncrement; }
    const OptionalString& PriceCurrency() const { return fields_.priceCurrency; }
    const std::map<std::string, std::string>& UncommonAIs() const { return fields_.uncommonAIs; }

    /// Equal fields; the raw text and the packaging date do not count.
    bool Equals(const ParsedResult& other) const override;
    // Hashes exactly the members that Equals compares, so equal results always hash equally.
    size_t GetHashCode() const override;

private:
    std::string rawText_;
    Fields fields_;
};

} // namespace Barvik::Client::Result
