/*
 * Equality and hashing for expanded product results. Both work from the Fields values alone: the
 * raw text and the packaging date are left out, so two results that differ only there compare
 * equal and hash alike.
 */
#include "barvik/client_result/ExpandedProductParsedResult.h"

#include <functional>

namespace Barvik::Client::Result {

namespace {

auto comparedFields(const ExpandedProductParsedResult::Fields& f)
{
    // A tuple of references, so comparing two tuples compares the fields member by member without
    // copying them. packagingDate is deliberately absent.
    return std::tie(f.productID, f.sscc, f.lotNumber, f.productionDate, f.bestBeforeDate, f.expirationDate, f.weight,
                    f.weightType, f.weightIncrement, f.price, f.priceIncrement, f.priceCurrency, f.uncommonAIs);
}

size_t hashNotNull(const OptionalString& value) { return value ? std::hash<std::string>{}(*value) : 0; }

} // namespace

bool ExpandedProductParsedResult::Equals(const ParsedResult& other) const
{
    const auto* product = dynamic_cast<const ExpandedProductParsedResult*>(&other);
    // Results of any other type are never equal.
    return product != nullptr && comparedFields(fields_) == comparedFields(product->fields_);
}

size_t ExpandedProductParsedResult::GetHashCode() const
{
    const Fields& f = fields_;
    size_t hash = 0;
    for (const OptionalString* value : {&f.productID, &f.sscc, &f.lotNumber, &f.productionDate, &f.bestBeforeDate,
                                        &f.expirationDate, &f.weight, &f.weightType, &f.weightIncrement, &f.price,
                                        &f.priceIncrement, &f.priceCurrency})
        hash ^= hashNotNull(*value);
    for (const auto& [ai, value] : f.uncommonAIs)
        hash ^= std::hash<std::string>{}(ai) * 31 + std::hash<std::string>{}(value);
    return hash;
}

} // namespace Barvik::Client::Result
