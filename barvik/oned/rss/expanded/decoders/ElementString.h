#pragma once
// The decoded GS1 element string of an RSS Expanded symbol, built field by field: the text form
// "(01)09501101530003(3103)001234" and the (application identifier, value) list behind it.

#include <string>
#include <string_view>
#include <vector>

namespace Barvik::OneD::RSS::Expanded {

struct ApplicationIdentifierField {
    std::string ApplicationIdentifier;
    std::string Value;

    bool operator==(const ApplicationIdentifierField&) const = default;
};

using ApplicationIdentifierFields = std::vector<ApplicationIdentifierField>;

} // namespace Barvik::OneD::RSS::Expanded

namespace Barvik::OneD::RSS::Expanded::Decoders {

class ElementString {
public:
    void append(std::string_view applicationIdentifier, std::string_view value)
    {
        text_.append("(").append(applicationIdentifier).append(")").append(value);
        fields_.push_back({std::string(applicationIdentifier), std::string(value)});
    }
    void append(const ApplicationIdentifierFields& fields)
    {
        for (const auto& field : fields)
            append(field.ApplicationIdentifier, field.Value);
    }

    const std::string& Text() const { return text_; }
    const ApplicationIdentifierFields& Fields() const { return fields_; }

private:
    std::string text_;
    ApplicationIdentifierFields fields_;
};

} // namespace Barvik::OneD::RSS::Expanded::Decoders
