#pragma once
// The encodation methods of RSS Expanded data: the first bits of the data select one, and its
// parseInformation turns the bits into the GS1 element string.

#include "barvik/common/BitArray.h"
#include "barvik/oned/rss/expanded/decoders/ElementString.h"
#include "barvik/oned/rss/expanded/decoders/GeneralAppIdDecoder.h"

#include <memory>
#include <optional>

namespace Barvik::OneD::RSS::Expanded::Decoders {

class AbstractExpandedDecoder {
public:
    virtual ~AbstractExpandedDecoder() = default;

    /// The decoder of the method the bits start with; nullptr when there are too few bits to tell.
    /// The decoder keeps a reference to `information`.
    static std::unique_ptr<AbstractExpandedDecoder> createDecoder(const Common::BitArray& information);

    /// The element string, or nullopt when the bits do not fit the method or hold malformed data.
    virtual std::optional<ElementString> parseInformation() = 0;

protected:
    explicit AbstractExpandedDecoder(const Common::BitArray& information)
        : information_(information), generalDecoder_(information)
    {}

    const Common::BitArray& information_;
    GeneralAppIdDecoder generalDecoder_;
};

/// General-purpose data only.
class AnyAIDecoder : public AbstractExpandedDecoder {
public:
    static constexpr int HEADER_SIZE = 5;
    explicit AnyAIDecoder(const Common::BitArray& information) : AbstractExpandedDecoder(information) {}
    std::optional<ElementString> parseInformation() override;
};

} // namespace Barvik::OneD::RSS::Expanded::Decoders
