#pragma once
// The public encoding entry: a format, options and a renderer, then Encode or Write.

#include "barvik/common/BitMatrix.h"
#include "barvik/core/BarcodeFormat.h"
#include "barvik/core/EncodingOptions.h"
#include "barvik/core/Writer.h"
#include "barvik/rendering/IBarcodeRenderer.h"
#include "barvik/rendering/PixelData.h"

#include <memory>
#include <string_view>

namespace Barvik {

class IBarcodeWriter {
public:
    virtual ~IBarcodeWriter() = default;
    virtual Common::BitMatrix Encode(std::string_view contents) = 0;
    virtual Rendering::PixelData Write(std::string_view contents) = 0;

protected:
    IBarcodeWriter() = default;
};

/// Encodes texts as symbols. Not copyable; one call at a time.
///
///     BarcodeWriter writer;
///     writer.setFormat(BarcodeFormat::QR_CODE);
///     Rendering::PixelData pixels = writer.Write("https://example.com");
class BarcodeWriter : public IBarcodeWriter {
public:
    /// Starts with no format, no options (see Options()), no encoder and a PixelDataRenderer.
    BarcodeWriter();
    BarcodeWriter(const BarcodeWriter&) = delete;
    BarcodeWriter& operator=(const BarcodeWriter&) = delete;

    /// The symbology to write; 0 (no symbology) until set.
    BarcodeFormat Format() const { return format_; }
    void setFormat(BarcodeFormat format) { format_ = format; }

    /// The options; a first read while unset creates EncodingOptions of 100 x 100 pixels. The
    /// options object may be shared with other writers.
    const std::shared_ptr<IEncodingOptions>& Options();
    void setOptions(std::shared_ptr<IEncodingOptions> options) { options_ = std::move(options); }

    /// The symbology writer; when unset, each call uses a new MultiFormatWriter.
    const std::unique_ptr<Writer>& Encoder() const { return encoder_; }
    void setEncoder(std::unique_ptr<Writer> encoder) { encoder_ = std::move(encoder); }

    /// The renderer behind Write; may be set to nullptr, which makes Write fail.
    const std::unique_ptr<Rendering::IBarcodeRenderer>& Renderer() const { return renderer_; }
    void setRenderer(std::unique_ptr<Rendering::IBarcodeRenderer> renderer) { renderer_ = std::move(renderer); }

    /// The symbol as a matrix sized by the options' WIDTH and HEIGHT. Errors are those of the
    /// symbology writer (ArgumentException, WriterException).
    Common::BitMatrix Encode(std::string_view contents) override;
    /// The symbol rendered to pixels. Throws InvalidOperationException "You have to set a renderer
    /// instance." when Renderer() is unset, before encoding anything.
    Rendering::PixelData Write(std::string_view contents) override;
    /// Renders an existing matrix as a symbol of Format() that encodes `content` (empty: unknown).
    Rendering::PixelData Write(const Common::BitMatrix& matrix, std::string_view content = {});

private:
    void requireRenderer() const;

    BarcodeFormat format_{};
    std::shared_ptr<IEncodingOptions> options_;
    std::unique_ptr<Writer> encoder_;
    std::unique_ptr<Rendering::IBarcodeRenderer> renderer_;
};

} // namespace Barvik
