#pragma once
// Metadata record of an RSS Expanded result: the GS1 element string as (application identifier,
// value) fields in symbol order, so that consumers need not split the bracketed text (whose
// values may themselves contain parentheses).

#include "barvik/oned/rss/expanded/decoders/ElementString.h"

namespace Barvik::OneD::RSS::Expanded {

class RSSExpandedResultMetadata {
public:
    explicit RSSExpandedResultMetadata(ApplicationIdentifierFields fields) : fields_(std::move(fields)) {}

    /// E.g. {"01", "09501101530003"}, {"3103", "001234"}, {"15", "231231"}.
    const ApplicationIdentifierFields& Fields() const { return fields_; }

private:
    ApplicationIdentifierFields fields_;
};

} // namespace Barvik::OneD::RSS::Expanded
