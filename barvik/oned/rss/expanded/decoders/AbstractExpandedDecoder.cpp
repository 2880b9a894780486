/*
 * Selects the encodation method from the leading bits of the data and builds its decoder, which
 * keeps a reference to the same bit array. AnyAIDecoder, used for data with no item-number prefix,
 * hands everything after its 5-bit header to the general-purpose decoder.
 */
#include "barvik/oned/rss/expanded/decoders/AbstractExpandedDecoder.h"

#include "barvik/oned/rss/expanded/decoders/AI01Decoders.h"

namespace Barvik::OneD::RSS::Expanded::Decoders {

std::unique_ptr<AbstractExpandedDecoder> AbstractExpandedDecoder::createDecoder(const Common::BitArray& information)
{
    // Bit 0 is the linkage flag, which this reader does not use.
    auto bits = [&](int count) { return GeneralAppIdDecoder::extractNumericValueFromBitArray(information, 1, count); };
    if (information.Size() < 3)
        return nullptr;
    if (information.get(1))
        return std::make_unique<AI01AndOtherAIs>(information);
    if (!information.get(2))
        return std::make_unique<AnyAIDecoder>(information);

    // With bit 1 clear and bit 2 set, this value is 4 to 7. Values 4 and 5 are chosen here, 6
    // leads to 12 or 13 below and 7 leads to 56 to 63. Every such prefix therefore has a decoder,
    // and nullptr comes only from a -1.
    switch (bits(4)) {
    case 4: return std::make_unique<AI013103decoder>(information);
    case 5: return std::make_unique<AI01320xDecoder>(information);
    default: break;
    }
    switch (bits(5)) {
    case 12: return std::make_unique<AI01392xDecoder>(information);
    case 13: return std::make_unique<AI01393xDecoder>(information);
    default: break;
    }
    switch (bits(7)) {
    // Each pair gives the weight identifier's first three digits and the date identifier.
    case 56: return std::make_unique<AI013x0x1xDecoder>(information, "310", "11");
    case 57: return std::make_unique<AI013x0x1xDecoder>(information, "320", "11");
    case 58: return std::make_unique<AI013x0x1xDecoder>(information, "310", "13");
    case 59: return std::make_unique<AI013x0x1xDecoder>(information, "320", "13");
    case 60: return std::make_unique<AI013x0x1xDecoder>(information, "310", "15");
    case 61: return std::make_unique<AI013x0x1xDecoder>(information, "320", "15");
    case 62: return std::make_unique<AI013x0x1xDecoder>(information, "310", "17");
    case 63: return std::make_unique<AI013x0x1xDecoder>(information, "320", "17");
    default: return nullptr; // too few bits to tell
    }
}

std::optional<ElementString> AnyAIDecoder::parseInformation()
{
    ElementString out;
    // There is no result if any general-purpose field fails to decode.
    if (!generalDecoder_.decodeAllCodes(out, HEADER_SIZE))
        return std::nullopt;
    return out;
}

} // namespace Barvik::OneD::RSS::Expanded::Decoders
