// Arbitrary images through the full decoding entry, kept cheap per execution: byte 0 chooses one
// registered reader (low five bits) and one way of looking (the bits above: as it is, trying
// harder, pure barcode, inverted, turned a quarter); the rest is the shared fuzz image framing.

#include "barvik/core/BarcodeReader.h"
#include "barvik/core/ReaderRegistry.h"

#include "FuzzImage.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

using namespace Barvik;

namespace {

enum class Look { Plain, TryHarder, PureBarcode, Inverted, Turned, Count };

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const auto registry = readerRegistry();
    const BarcodeFormat format = registry[(data[0] & 0x1F) % registry.size()].format;
    const auto look = static_cast<Look>((data[0] >> 5) % static_cast<int>(Look::Count));
    auto image = Fuzz::fuzzGreys(data + 1, size - 1);
    if (!image)
        return 0;

    std::shared_ptr<Common::LuminanceSource> source =
        Common::RGBLuminanceSource::fromLuminances(std::move(image->greys), image->width, image->height);
    if (look == Look::Inverted)
        source = source->invert();
    else if (look == Look::Turned)
        source = source->rotateCounterClockwise();

    BarcodeReader reader;
    reader.setPossibleFormats(BarcodeFormatList{format});
    reader.setTryHarder(look == Look::TryHarder);
    reader.setPureBarcode(look == Look::PureBarcode);
    reader.setTryInverted(false);
    reader.setAutoRotate(false);
    (void)reader.Decode(source);
    return 0;
}
