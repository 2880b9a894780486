#pragma once
// Reads the general-purpose data of an RSS Expanded symbol: digits in pairs (numeric mode), upper
// case and a few symbols (alphanumeric mode) and the ISO/IEC 646 subset, with the latches between
// them and FNC1 separating variable-length fields.

#include "barvik/common/BitArray.h"
#include "barvik/oned/rss/expanded/decoders/ElementString.h"

#include <optional>
#include <string>

namespace Barvik::OneD::RSS::Expanded::Decoders {

/// The text of one general-purpose field and where it ended; `remainingValue` is a digit read
/// after the FNC1 that ended it, which belongs to the next field.
struct DecodedInformation {
    int newPosition = 0;
    std::string newString;
    std::optional<int> remainingValue;
};

class GeneralAppIdDecoder {
public:
    explicit GeneralAppIdDecoder(const Common::BitArray& information) : information_(information) {}

    /// Appends the fields of all general-purpose data from `initialPosition` (preceded by the
    /// digits `remaining`, when given) to `out`; false when the data is malformed.
    bool decodeAllCodes(ElementString& out, int initialPosition, std::optional<std::string> remaining = std::nullopt);
    /// The data up to the next FNC1 (or the end), starting with `remaining` when given. The mode
    /// carries over from the previous call. Nullopt when the data is malformed.
    std::optional<DecodedInformation> decodeGeneralPurposeField(int pos, const std::optional<std::string>& remaining);

    /// The `bits` bits from `pos` as an unsigned number, most significant first; -1 when they run
    /// past the end.
    int extractNumericValueFromBitArray(int pos, int bits) const;
    static int extractNumericValueFromBitArray(const Common::BitArray& information, int pos, int bits);

private:
    enum class Encoding { NUMERIC, ALPHA, ISO_IEC_646 };
    static constexpr int FNC1 = 10; // as a numeric digit

    struct DecodedChar {
        int newPosition;
        char value; // '$' stands for FNC1
    };
    struct DecodedNumeric {
        int newPosition;
        int firstDigit;
        int secondDigit;
    };
    struct BlockParsedResult {
        std::optional<DecodedInformation> decodedInformation;
        bool finished = false;
    };

    int size() const { return information_.Size(); }
    bool allClear(int pos, int count) const;

    std::optional<BlockParsedResult> parseBlocks();
    std::optional<BlockParsedResult> parseNumericBlock();
    BlockParsedResult parseCharacterBlock(bool iso646);

    bool isStillNumeric(int pos) const;
    std::optional<DecodedNumeric> decodeNumeric(int pos) const;
    bool isNumericToAlphaNumericLatch(int pos) const;
    bool isStillAlpha(int pos) const;
    DecodedChar decodeAlphanumeric(int pos) const;
    bool isStillIsoIec646(int pos) const;
    DecodedChar decodeIsoIec646(int pos) const;
    bool isAlphaOr646ToNumericLatch(int pos) const;
    bool isAlphaTo646ToAlphaLatch(int pos) const;

    const Common::BitArray& information_;
    int position_ = 0;
    Encoding encoding_ = Encoding::NUMERIC;
    std::string buffer_;
};

} // namespace Barvik::OneD::RSS::Expanded::Decoders
