#pragma once
// Text operations shared by the content parsers. ASCII-only case folding and locale-free numbers,
// so that results never depend on the process locale.

#include <optional>
#include <string>
#include <string_view>

namespace Barvik::Client::Result::TextHelpers {

bool startsWith(std::string_view text, std::string_view prefix);
/// `prefix` compared with ASCII letters folded.
bool startsWithIgnoreCase(std::string_view text, std::string_view prefix);
bool equalsIgnoreCase(std::string_view a, std::string_view b);
std::string asciiLower(std::string_view text);
std::string asciiUpper(std::string_view text);
/// Without leading and trailing white space (ASCII white space and control characters).
std::string_view trimView(std::string_view text);
std::string trim(std::string_view text);
/// Every occurrence of `from` replaced by `to`.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);
/// True when every character is an ASCII digit (false for the empty text).
bool isDigits(std::string_view text);
bool isValidUtf8(std::string_view bytes);

/// A decimal number with "." as decimal point: optional sign, digits with an optional fraction
/// (either side may be empty, not both) and, when `allowExponent`, an exponent. No "inf", "nan",
/// hex or group separators; the value must be finite.
std::optional<double> parseDecimal(std::string_view text, bool allowExponent);
/// `value` with at least one and at most `maxFractionDigits` fraction digits, "." as point.
std::string formatFixed(double value, int maxFractionDigits);
/// The shortest general form with up to 15 significant digits, "." as point.
std::string formatGeneral(double value);

/// "+" as a space and "%XX" escapes decoded; runs of escapes are read as UTF-8 and, when a run is
/// not valid UTF-8, as ISO-8859-1. Malformed escapes are copied unchanged.
std::string urlDecode(std::string_view escaped);
/// Every byte outside ASCII letters, digits, "-._~" and `keep` written as "%XX".
std::string percentEncode(std::string_view text, std::string_view keep);

} // namespace Barvik::Client::Result::TextHelpers
