/*
 * Parses RSS Expanded text of the form "(AI)value(AI)value..." into an
 * ExpandedProductParsedResult. parse checks the barcode format, splitBracketedText cuts the text
 * into (AI, value) pairs, and parseElements checks and stores each pair. Known AIs go into their
 * own Fields members after duplicate and length checks, and all others go into uncommonAIs. Any
 * malformed piece makes the whole parse return nullptr.
 */
#include "barvik/client_result/ExpandedProductResultParser.h"

#include "barvik/client_result/TextHelpers.h"

#include <array>

namespace Barvik::Client::Result {

namespace {

using Fields = ExpandedProductParsedResult::Fields;

// Known AIs whose value has a fixed number of digits.
struct FixedLength {
    std::string_view aiPrefix;
    size_t aiLength;
    size_t valueLength;
};

// Two-digit AIs match exactly. "310" and "320" match any four-digit AI with that prefix. Values
// must be exactly that many digits: "01" needs 14.
constexpr std::array<FixedLength, 8> FIXED_LENGTHS = {{
    {"00", 2, 18}, {"01", 2, 14}, {"11", 2, 6}, {"13", 2, 6}, {"15", 2, 6}, {"17", 2, 6}, {"310", 4, 6}, {"320", 4, 6},
}};

// The AI at `i` ("(" digits ")"): its digits, or nullopt. Digits running to the end count as the AI.
std::optional<std::string_view> findAIvalue(size_t i, std::string_view rawText)
{
    // "()" gives an empty AI rather than nullopt. Digits running to the end without ')' are
    // returned too, and splitBracketedText then rejects them.
    if (i >= rawText.size() || rawText[i] != '(')
        return std::nullopt;
    const std::string_view rest = rawText.substr(i + 1);
    for (size_t index = 0; index < rest.size(); ++index) {
        const char c = rest[index];
        if (c == ')')
            return rest.substr(0, index);
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    return rest;
}

// The value runs up to the next '(' that starts a digits-only AI. In "(10)AB(x)C(17)...", the
// value of 10 is "AB(x)C".
std::string_view findValue(size_t i, std::string_view rawText)
{
    size_t end = i;
    while (end < rawText.size()) {
        if (rawText[end] == '(' && findAIvalue(end, rawText))
            break;
        ++end;
    }
    return rawText.substr(i, end - i);
}

bool isKnownAI(std::string_view ai)
{
    // "10" is known but has no fixed length.
    static constexpr std::array<std::string_view, 7> TWO_DIGIT = {"00", "01", "10", "11", "13", "15", "17"};
    for (std::string_view known : TWO_DIGIT)
        if (ai == known)
            return true;
    // The four-digit known AIs are 310x and 320x with any last digit, and 392x and 393x with a
    // last digit from 0 to 3.
    if (ai.size() != 4 || !TextHelpers::isDigits(ai))
        return false;
    const std::string_view head = ai.substr(0, 3);
    const char last = ai[3];
    return head == "310" || head == "320" || ((head == "392" || head == "393") && last <= '3');
}

bool hasValidLength(std::string_view ai, std::string_view value)
{
    // AIs with no table entry, such as "10" or 392x, accept any value.
    for (const auto& fixed : FIXED_LENGTHS) {
        if (ai.size() != fixed.aiLength || !TextHelpers::startsWith(ai, fixed.aiPrefix))
            continue;
        return value.size() == fixed.valueLength && TextHelpers::isDigits(value);
    }
    return true;
}

// Stores one known AI's value; false when the element string is malformed.
bool storeKnown(std::string_view ai, const std::string& value, Fields& fields)
{
    // Maps each two-digit AI to the Fields member it fills, through pointers to members.
    static const std::array<std::pair<std::string_view, OptionalString Fields::*>, 7> SIMPLE = {{
        {"00", &Fields::sscc},
        {"01", &Fields::productID},
        {"10", &Fields::lotNumber},
        {"11", &Fields::productionDate},
        {"13", &Fields::packagingDate},
        {"15", &Fields::bestBeforeDate},
        {"17", &Fields::expirationDate},
    }};
    for (const auto& [known, field] : SIMPLE) {
        if (ai == known) {
            fields.*field = value;
            return true;
        }
    }
    // Only 310x, 320x, 392x and 393x reach here, because parseElements first checks isKnownAI. The
    // fourth AI digit becomes the increment.
    const std::string_view head = ai.substr(0, 3);
    const std::string increment(ai.substr(3));
    if (head == "310" || head == "320") {
        fields.weight = value;
        fields.weightType = std::string(head == "310" ? ExpandedProductParsedResult::KILOGRAM
                                                      : ExpandedProductParsedResult::POUND);
        fields.weightIncrement = increment;
    } else if (head == "392") {
        fields.price = value;
        fields.priceIncrement = increment;
    } else { // 393x: ISO currency code, then the price
        // A value of "1231999" gives currency "123" and price "1999". Fewer than four characters
        // would leave no price.
        if (value.size() < 4)
            return false;
        fields.priceCurrency = value.substr(0, 3);
        fields.price = value.substr(3);
        fields.priceIncrement = increment;
    }
    return true;
}

} // namespace

// "(01)12345678901234(10)AB" gives ("01", "12345678901234") and ("10", "AB"). Text that does not
// start with '(' gives nullopt, while empty text gives an empty list.
std::optional<ElementStrings> ExpandedProductResultParser::splitBracketedText(std::string_view rawText)
{
    ElementStrings elements;
    size_t i = 0;
    while (i < rawText.size()) {
        const auto ai = findAIvalue(i, rawText);
        if (!ai)
            return std::nullopt;
        // i + 1 + size is the index of ')'. If that index is at or past the end, the AI had no
        // closing bracket.
        if (i + 1 + ai->size() >= rawText.size())
            return std::nullopt; // the last AI lacks its ")"
        // Skips the AI's digits plus its '(' and ')'.
        i += ai->size() + 2;
        const std::string_view value = findValue(i, rawText);
        i += value.size();
        elements.emplace_back(std::string(*ai), std::string(value));
    }
    return elements;
}

std::unique_ptr<ParsedResult> ExpandedProductResultParser::parseElements(std::string rawText,
                                                                         const ElementStrings& elements)
{
    Fields fields;
    // Holds views into `elements`, valid for the length of this call.
    std::vector<std::string_view> seenKnown;
    for (const auto& [ai, value] : elements) {
        if (!isKnownAI(ai)) {
            // A repeated uncommon AI is not rejected; its later value replaces the earlier one.
            fields.uncommonAIs[ai] = value;
            continue;
        }
        // A repeated known AI or a value of the wrong length means the text was split where a
        // value merely contained "(nn)": better plain text than a product with invented fields.
        for (std::string_view seen : seenKnown)
            if (seen == ai)
                return nullptr;
        seenKnown.push_back(ai);
        if (!hasValidLength(ai, value) || !storeKnown(ai, value, fields))
            return nullptr;
    }
    return std::make_unique<ExpandedProductParsedResult>(std::move(rawText), std::move(fields));
}

std::unique_ptr<ParsedResult> ExpandedProductResultParser::parse(const Barvik::Result& result) const
{
    // Only RSS Expanded barcodes are read as expanded products.
    if (result.barcodeFormat() != BarcodeFormat::RSS_EXPANDED || !result.Text())
        return nullptr;
    const auto elements = splitBracketedText(*result.Text());
    if (!elements)
        return nullptr;
    return parseElements(*result.Text(), *elements);
}

} // namespace Barvik::Client::Result
