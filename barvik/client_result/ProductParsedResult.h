/*
 * Holds the two product-number results. Each one stores its number and uses it as the display
 * text, or an empty string when the number is absent. Equality and hashing then compare that text.
 */
#pragma once
// A retail product number (UPC/EAN) and an ISBN read from an EAN-13 symbol.

#include "barvik/client_result/ParsedResult.h"

namespace Barvik::Client::Result {

class ProductParsedResult : public ParsedResult {
public:
    // Delegates with no normalized form, so NormalizedProductID is nullopt.
    explicit ProductParsedResult(OptionalString productID) : ProductParsedResult(productID, std::nullopt) {}
    ProductParsedResult(OptionalString productID, OptionalString normalizedProductID)
        : ParsedResult(ParsedResultType::PRODUCT), productID_(std::move(productID)),
          normalizedProductID_(std::move(normalizedProductID))
    {
        displayResultValue_ = productID_.value_or("");
    }
    const OptionalString& ProductID() const { return productID_; }
    const OptionalString& NormalizedProductID() const { return normalizedProductID_; }

private:
    OptionalString productID_;
    OptionalString normalizedProductID_;
};

class ISBNParsedResult : public ParsedResult {
public:
    explicit ISBNParsedResult(OptionalString isbn) : ParsedResult(ParsedResultType::ISBN), isbn_(std::move(isbn))
    {
        displayResultValue_ = isbn_.value_or("");
    }
    const OptionalString& ISBN() const { return isbn_; }

private:
    OptionalString isbn_;
};

} // namespace Barvik::Client::Result
