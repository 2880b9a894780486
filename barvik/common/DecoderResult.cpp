/*
 * The four-argument constructor delegates with sequence and parity -1, so the content check lives
 * only in the six-argument constructor.
 */
#include "barvik/common/DecoderResult.h"

#include "barvik/core/Exceptions.h"

namespace Barvik::Common {

DecoderResult::DecoderResult(std::optional<ByteArray> rawBytes, std::optional<std::string> text,
                             std::optional<ByteSegments> byteSegments, std::optional<std::string> ecLevel)
    : DecoderResult(std::move(rawBytes), std::move(text), std::move(byteSegments), std::move(ecLevel), -1, -1)
{
}

DecoderResult::DecoderResult(std::optional<ByteArray> rawBytes, std::optional<std::string> text,
                             std::optional<ByteSegments> byteSegments, std::optional<std::string> ecLevel,
                             int saSequence, int saParity)
    : rawBytes_(std::move(rawBytes)), text_(std::move(text)), byteSegments_(std::move(byteSegments)),
      ecLevel_(std::move(ecLevel)), saSequence_(saSequence), saParity_(saParity)
{
    // The check reads the members after the moves, so it sees exactly what the object holds.
    if (!rawBytes_ && !text_)
        throw ArgumentException("");
}

} // namespace Barvik::Common
