/*
 * Encodes text to a BitMatrix with the set encoder, or else a fresh MultiFormatWriter, sized by
 * the options' width and height. Write then passes that matrix, the format, the text and the
 * options to the renderer.
 */
#include "barvik/core/BarcodeWriter.h"

#include "barvik/core/Exceptions.h"
#include "barvik/core/MultiFormatWriter.h"
#include "barvik/rendering/PixelDataRenderer.h"

namespace Barvik {

BarcodeWriter::BarcodeWriter() : renderer_(std::make_unique<Rendering::PixelDataRenderer>()) {}

const std::shared_ptr<IEncodingOptions>& BarcodeWriter::Options()
{
    // Defaults are made only on a read while unset; after setOptions(nullptr) the next read makes
    // new 100 x 100 options.
    if (!options_) {
        auto defaults = std::make_shared<EncodingOptions>();
        defaults->setHeight(100);
        defaults->setWidth(100);
        options_ = std::move(defaults);
    }
    return options_;
}

Common::BitMatrix BarcodeWriter::Encode(std::string_view contents)
{
    const IEncodingOptions& options = *Options();
    const EncodeHints& hints = options.Hints();
    if (encoder_)
        return encoder_->encode(contents, format_, options.Width(), options.Height(), &hints);
    // A new writer per call, so nothing carries over between calls.
    MultiFormatWriter writer;
    return writer.encode(contents, format_, options.Width(), options.Height(), &hints);
}

void BarcodeWriter::requireRenderer() const
{
    if (!renderer_)
        throw InvalidOperationException("You have to set a renderer instance.");
}

Rendering::PixelData BarcodeWriter::Write(std::string_view contents)
{
    // Checked before encoding, so a missing renderer costs no encoding work.
    requireRenderer();
    const Common::BitMatrix matrix = Encode(contents);
    return renderer_->Render(matrix, format_, contents, Options().get());
}

Rendering::PixelData BarcodeWriter::Write(const Common::BitMatrix& matrix, std::string_view content)
{
    requireRenderer();
    return renderer_->Render(matrix, format_, content, Options().get());
}

} // namespace Barvik
