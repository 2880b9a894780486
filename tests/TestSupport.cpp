#include "TestSupport.h"

#include "ImageIO.h"
#include "barvik/core/BarcodeReader.h"

namespace Barvik::Test {

std::string imagePath(const std::string& relative) { return std::string(BARVIK_TEST_DATA_DIR) + "/" + relative; }

std::optional<Result> decodeFile(const std::string& path, const DecodeSettings& settings)
{
    const auto image = ImageIO::load(path);
    BarcodeReader reader;
    reader.setTryHarder(settings.tryHarder);
    reader.setTryInverted(settings.tryInverted);
    reader.setAutoRotate(settings.autoRotate);
    reader.setPureBarcode(settings.pureBarcode);
    if (!settings.formats.empty())
        reader.setPossibleFormats(settings.formats);
    return reader.Decode(image.pixels, image.width, image.height,
                         image.channels == 1 ? BitmapFormat::Gray8 : BitmapFormat::RGB24);
}

} // namespace Barvik::Test
