/*
 * Reads barcodes from pixels passed in from JavaScript. readBarcodes checks the array type, works
 * out the pixel layout from the length, configures a BarcodeReader from the options and copies the
 * pixels into module memory. It then decodes one barcode or several and turns each Result into a
 * plain JavaScript object through resultObject and the MetadataValueToJs visitor. Every throw
 * inside is caught by guarded and returned as an {error, kind} object.
 */
#include "Reading.h"

#include "Errors.h"
#include "Options.h"

#include "barvik/aztec/AztecResultMetadata.h"
#include "barvik/common/LuminanceSource.h"
#include "barvik/core/BarcodeReader.h"
#include "barvik/oned/rss/expanded/RSSExpandedResultMetadata.h"
#include "barvik/pdf417/PDF417ResultMetadata.h"

#include <emscripten/val.h>

#include <cstdint>
#include <string>
#include <vector>

using emscripten::val;

namespace Barvik::Wasm {
namespace {

val bytesOf(const std::vector<uint8_t>& bytes)
{
    // A copy: a view into the module's memory would break when the memory grows.
    val out = val::global("Uint8Array").new_(bytes.size());
    // set copies the bytes out of module memory into the new array at once, while the view is
    // still valid.
    out.call<void>("set", val(emscripten::typed_memory_view(bytes.size(), bytes.data())));
    return out;
}

// Visitor over the metadata variant that gives each kind of value a plain JavaScript form. The
// PDF417 optionalData field appears only when the record has it.
struct MetadataValueToJs {
    val operator()(int value) const { return val(value); }
    val operator()(const std::string& value) const { return val(value); }
    val operator()(const ByteSegments& segments) const
    {
        val list = val::array();
        for (const auto& segment : segments)
            list.call<void>("push", bytesOf(segment));
        return list;
    }
    val operator()(const std::shared_ptr<const PDF417::PDF417ResultMetadata>& record) const
    {
        val out = val::object();
        out.set("segmentIndex", record->SegmentIndex());
        out.set("fileId", record->FileId());
        out.set("lastSegment", record->IsLastSegment());
        if (record->OptionalData()) {
            val data = val::array();
            for (const int value : *record->OptionalData())
                data.call<void>("push", value);
            out.set("optionalData", data);
        }
        return out;
    }
    val operator()(const std::shared_ptr<const Aztec::AztecResultMetadata>& record) const
    {
        val out = val::object();
        out.set("compact", record->Compact());
        out.set("datablocks", record->Datablocks());
        out.set("layers", record->Layers());
        return out;
    }
    val operator()(const std::shared_ptr<const OneD::RSS::Expanded::RSSExpandedResultMetadata>& record) const
    {
        val fields = val::array();
        for (const auto& field : record->Fields()) {
            val entry = val::object();
            entry.set("applicationIdentifier", field.ApplicationIdentifier);
            entry.set("value", field.Value);
            fields.call<void>("push", entry);
        }
        val out = val::object();
        out.set("fields", fields);
        return out;
    }
};

val resultObject(const Result& result)
{
    val out = val::object();
    // text and bytes are null when the result has none.
    out.set("text", result.Text() ? val(*result.Text()) : val::null());
    out.set("bytes", result.RawBytes() ? bytesOf(*result.RawBytes()) : val::null());
    out.set("format", std::string(toString(result.barcodeFormat())));
    val points = val::array();
    for (const auto& point : result.resultPoints()) {
        // A missing point stays as null, so the later points keep their positions.
        if (!point) {
            points.call<void>("push", val::null());
            continue;
        }
        val xy = val::object();
        xy.set("x", point->X());
        xy.set("y", point->Y());
        points.call<void>("push", xy);
    }
    out.set("points", points);
    // 0 when the result carries no orientation.
    out.set("orientation", result.metadataValue<int>(ResultMetadataType::ORIENTATION).value_or(0));
    val metadata = val::object();
    if (const auto& entries = result.ResultMetadata())
        for (const auto& [type, value] : *entries)
            metadata.set(std::string(toString(type)), std::visit(MetadataValueToJs{}, value));
    out.set("metadata", metadata);
    return out;
}

// An absent option gives an empty list, which readBarcodes does not pass on. Entries that are not
// strings are reported as '?'.
BarcodeFormatList formatsOf(const val& options)
{
    BarcodeFormatList formats;
    const auto names = property(options, "formats");
    if (!names)
        return formats;
    if (!val::global("Array").call<bool>("isArray", *names))
        throw UsageError("formats must be an array of format names");
    const int count = (*names)["length"].as<int>();
    for (int i = 0; i < count; ++i) {
        const val name = (*names)[i];
        const auto format = name.isString() ? barcodeFormatFromString(name.as<std::string>()) : std::nullopt;
        if (!format)
            throw UsageError("unknown barcode format '" + (name.isString() ? name.as<std::string>() : "?") + "'");
        formats.push_back(*format);
    }
    return formats;
}

BitmapFormat layoutOf(size_t length, int width, int height)
{
    if (width <= 0 || height <= 0)
        throw UsageError("width and height must be positive");
    // Computed in 64 bits so that the product cannot overflow. For 100 x 50 (5000 pixels), a
    // length of 20000 means RGBA, 15000 RGB and 5000 grey.
    const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    if (pixels > static_cast<uint64_t>(Common::LuminanceSource::MAX_PIXELS))
        throw UsageError("image is too large: " + std::to_string(width) + " x " + std::to_string(height));
    if (length == pixels * 4)
        return BitmapFormat::RGBA32;
    if (length == pixels * 3)
        return BitmapFormat::RGB24;
    if (length == pixels)
        return BitmapFormat::Gray8;
    throw UsageError("data must hold width * height * 4 (RGBA), 3 (RGB) or 1 (grey) bytes, not " +
                     std::to_string(length));
}

} // namespace

val readBarcodes(const val& pixels, int width, int height, const val& options)
{
    return guarded([&] {
        // Canvas ImageData arrays are Uint8ClampedArray, so both byte-array kinds are accepted.
        if (!pixels.instanceof(val::global("Uint8Array")) && !pixels.instanceof(val::global("Uint8ClampedArray")))
            throw UsageError("data must be a Uint8Array or Uint8ClampedArray");
        const size_t length = pixels["length"].as<size_t>();
        const BitmapFormat layout = layoutOf(length, width, height);
        BarcodeReader reader;
        reader.setTryHarder(flagOption(options, "tryHarder", false));
        reader.setTryInverted(flagOption(options, "tryInverted", false));
        reader.setPureBarcode(flagOption(options, "pureBarcode", false));
        reader.setAutoRotate(flagOption(options, "autoRotate", false));
        if (auto characterSet = stringOption(options, "characterSet"))
            reader.setCharacterSet(std::move(characterSet));
        // An empty list leaves the reader's default formats in place.
        if (BarcodeFormatList formats = formatsOf(options); !formats.empty())
            reader.setPossibleFormats(std::move(formats));
        // Returns every barcode found unless multi is false.
        const bool multi = flagOption(options, "multi", true);

        std::vector<uint8_t> copy(length);
        // The view into `copy` is made and filled in one expression, so the decoder works on
        // module memory the caller cannot change.
        val(emscripten::typed_memory_view(copy.size(), copy.data())).call<void>("set", pixels);
        std::vector<Result> results;
        if (multi) {
            // Finding nothing yields an empty array, not an error.
            results = reader.DecodeMultiple(copy, width, height, layout).value_or(std::vector<Result>{});
        } else if (auto result = reader.Decode(copy, width, height, layout)) {
            results.push_back(std::move(*result));
        }
        val out = val::array();
        for (const Result& result : results)
            out.call<void>("push", resultObject(result));
        return out;
    });
}

} // namespace Barvik::Wasm
