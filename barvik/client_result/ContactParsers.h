#pragma once
// Contact formats: vCard, "MECARD:", the "MEMORY" address book and "BIZCARD:".

#include "barvik/client_result/AddressBookParsedResult.h"
#include "barvik/client_result/ResultParser.h"

namespace Barvik::Client::Result {

/// One vCard property: its value, then its parameter strings ("TYPE=work", "CELL").
using VCardField = std::vector<std::string>;
using VCardFields = std::optional<std::vector<VCardField>>;

class VCardResultParser : public ResultParser {
public:
    std::unique_ptr<ParsedResult> parse(const Barvik::Result& result) const override;

    /// Every property named `prefix` (letter case ignored) that starts a line; folded lines are
    /// joined, quoted-printable values decoded, and with `parseFieldDivider` runs of unescaped ";"
    /// become line breaks. A last property without its line feed is not returned.
    static VCardFields matchVCardPrefixedField(std::string_view prefix, std::string_view rawText, bool trim,
                                               bool parseFieldDivider);
    static std::optional<VCardField> matchSingleVCardPrefixedField(std::string_view prefix, std::string_view rawText,
                                                                   bool trim, bool parseFieldDivider);
    /// Quoted-printable bytes decoded in `charset` (UTF-8 when absent or unknown).
    static std::string decodeQuotedPrintable(std::string_view value, std::string_view charset);
};

class AddressBookDoCoMoResultParser : public AbstractDoCoMoResultParser {
public:
    std::unique_ptr<ParsedResult> parse(const Barvik::Result& result) const override;
    /// "Family,Given" becomes "Given Family".
    static std::string parseName(std::string_view name);
};

class AddressBookAUResultParser : public ResultParser {
public:
    std::unique_ptr<ParsedResult> parse(const Barvik::Result& result) const override;
    /// Fields `prefix`1, `prefix`2, ... up to `max`, until the first missing one.
    static OptionalStrings matchMultipleValuePrefix(std::string_view prefix, int max, std::string_view rawText,
                                                    bool trim);
};

class BizcardResultParser : public AbstractDoCoMoResultParser {
public:
    std::unique_ptr<ParsedResult> parse(const Barvik::Result& result) const override;
};

} // namespace Barvik::Client::Result
