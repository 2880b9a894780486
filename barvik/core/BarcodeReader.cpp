/*
 * Turns host bitmaps, raw pixel buffers or luminance sources into decoded results by wrapping the
 * source in a BinaryBitmap and handing it to the reader. Decode and DecodeMultiple each take a
 * private snapshot of the option hints, add the rotation hint when auto-rotating, and share
 * decodeWithRetries, which tries each quarter turn and, if asked, the negative image.
 * usePreviousState_ lets a MultiFormatReader reuse the state built by its last full decode. Any
 * change of options, rotation setup or result-point handlers clears that flag, so the next call
 * passes the hints afresh. Every result found gets its turn added to ORIENTATION and is raised
 * through ResultFound before it is returned.
 */
#include "barvik/core/BarcodeReader.h"

#include "barvik/common/BitmapLuminanceSource.h"
#include "barvik/common/GlobalHistogramBinarizer.h"
#include "barvik/common/GreyViewLuminanceSource.h"
#include "barvik/common/HybridBinarizer.h"
#include "barvik/common/RGBLuminanceSource.h"
#include "barvik/core/Exceptions.h"
#include "barvik/core/MultiFormatReader.h"
#include "barvik/multi/MultipleReaderChoice.h"

namespace Barvik {
namespace {

std::shared_ptr<Common::LuminanceSource> defaultLuminanceSource(const Bitmap& bitmap)
{
    return std::make_shared<Common::BitmapLuminanceSource>(bitmap);
}

std::shared_ptr<Common::LuminanceSource> defaultRGBLuminanceSource(std::span<const uint8_t> rawRGB, int width,
                                                                   int height, BitmapFormat format)
{
    // The source lives only for the decoding call that made it, so whole grey images are read in
    // place; short buffers keep the zero padding of a copy.
    if (format == BitmapFormat::Gray8 && width > 0 && height > 0 &&
        rawRGB.size() / static_cast<size_t>(width) >= static_cast<size_t>(height))
        return std::make_shared<Common::GreyViewLuminanceSource>(rawRGB, width, height);
    // Reached for every format but Gray8, and for Gray8 when a side is not positive or the buffer
    // holds fewer than width * height bytes. The test above divides rather than multiplies, so a
    // huge width * height cannot overflow: width 100, height 50 and 4999 bytes give 4999 / 100 =
    // 49 < 50, so the pixels are copied.
    return std::make_shared<Common::RGBLuminanceSource>(rawRGB, width, height, format);
}

std::unique_ptr<Common::Binarizer> defaultBinarizer(std::shared_ptr<Common::LuminanceSource> source)
{
    return std::make_unique<Common::HybridBinarizer>(std::move(source));
}

// With the default binarizer, readers that find nothing in its block-wise thresholds may try one
// global threshold, which keeps finder patterns in low contrast and large dark areas.
std::unique_ptr<Common::Binarizer> globalHistogramBinarizer(std::shared_ptr<Common::LuminanceSource> source)
{
    return std::make_unique<Common::GlobalHistogramBinarizer>(std::move(source));
}

// Adds the pass's turn to any orientation the reader already recorded, modulo 360. A reader's 90
// plus a pass of 270 gives (90 + 270) % 360 = 0. An entry that metadataValue<int> does not yield
// counts as 0.
void recordOrientation(Result& result, int degrees)
{
    const auto& metadata = result.ResultMetadata();
    if (metadata && metadata->contains(ResultMetadataType::ORIENTATION)) {
        const auto old = result.metadataValue<int>(ResultMetadataType::ORIENTATION).value_or(0);
        result.putMetadata(ResultMetadataType::ORIENTATION, (old + degrees) % 360);
    } else {
        result.putMetadata(ResultMetadataType::ORIENTATION, degrees);
    }
}

} // namespace

BarcodeReader::BarcodeReader() : BarcodeReader(nullptr, nullptr, nullptr, nullptr) {}

// Each empty argument is replaced by its default, so reader_ and the three main factories are
// never empty after construction.
BarcodeReader::BarcodeReader(std::unique_ptr<Barvik::Reader> reader, LuminanceSourceFactory createLuminanceSource,
                             BinarizerFactory createBinarizer, RGBLuminanceSourceFactory createRGBLuminanceSource)
    : reader_(reader ? std::move(reader) : std::make_unique<MultiFormatReader>()),
      createLuminanceSource_(createLuminanceSource ? std::move(createLuminanceSource) : defaultLuminanceSource),
      createBinarizer_(createBinarizer ? std::move(createBinarizer) : defaultBinarizer),
      fallbackBinarizer_(createBinarizer ? nullptr : BinarizerFactory(globalHistogramBinarizer)),
      createRGBLuminanceSource_(createRGBLuminanceSource ? std::move(createRGBLuminanceSource)
                                                         : defaultRGBLuminanceSource)
{
    // Goes through setOptions rather than assigning, so the change subscription is made from the
    // start.
    setOptions(std::make_shared<DecodingOptions>());
}

// Recreates options after setOptions(nullptr). The new object is installed through setOptions, so
// it is subscribed too.
const std::shared_ptr<DecodingOptions>& BarcodeReader::Options()
{
    if (!options_)
        setOptions(std::make_shared<DecodingOptions>());
    return options_;
}

void BarcodeReader::setOptions(std::shared_ptr<DecodingOptions> options)
{
    options_ = std::move(options);
    // The old subscription is dropped first, so options that other readers still use no longer
    // clear this reader's state.
    optionsSubscription_.reset();
    if (options_)
        optionsSubscription_ = options_->ValueChanged().add([this](DecodingOptions&) { usePreviousState_ = false; });
    usePreviousState_ = false;
}

Barvik::Reader& BarcodeReader::Reader()
{
    if (!reader_)
        reader_ = std::make_unique<MultiFormatReader>();
    return *reader_;
}

std::optional<Result> BarcodeReader::Decode(const Bitmap& barcodeBitmap)
{
    return Decode(createLuminanceSource_(barcodeBitmap));
}

std::optional<Result> BarcodeReader::Decode(std::span<const uint8_t> rawRGB, int width, int height,
                                            BitmapFormat format)
{
    // Only the data pointer is tested: an empty span with a non-null pointer goes on to the
    // factory.
    if (rawRGB.data() == nullptr)
        throw ArgumentNullException("rawRGB");
    return Decode(createRGBLuminanceSource_(rawRGB, width, height, format));
}

// The first call, and any call after the flag was cleared, decodes with the hints. After that, a
// MultiFormatReader decodes with the state those hints set up and is not given the hints again,
// which is why every hint change must clear the flag. Other readers always get the hints. The flag
// is set even when nothing was found.
std::optional<Result> BarcodeReader::decodeOnce(BinaryBitmap& bitmap, const DecodeHints& hints)
{
    auto* multi = dynamic_cast<MultiFormatReader*>(&Reader());
    if (usePreviousState_ && multi)
        return multi->decodeWithState(bitmap);
    auto result = Reader().decode(bitmap, &hints);
    usePreviousState_ = true;
    return result;
}

BinaryBitmap BarcodeReader::makeBitmap(const std::shared_ptr<Common::LuminanceSource>& source) const
{
    // The fallback binarizer is built over the same source, so both matrices describe the same
    // pixels.
    return BinaryBitmap(createBinarizer_(source), fallbackBinarizer_ ? fallbackBinarizer_(source) : nullptr);
}

// The retry loop shared by single and multiple decoding: each pass tries the bitmap, then (when
// asked) its negative; a miss turns the source a further quarter counter-clockwise when rotating.
// Returns what `attempt` found and the pass that found it.
template <typename Attempt>
auto BarcodeReader::decodeWithRetries(std::shared_ptr<Common::LuminanceSource> source, int passes, Attempt attempt)
    -> std::pair<decltype(attempt(std::declval<BinaryBitmap&>())), int>
{
    BinaryBitmap bitmap = makeBitmap(source);
    for (int pass = 0; pass < passes; ++pass) {
        auto found = attempt(bitmap);
        // The negative gets a bitmap of its own each pass, built from the current, possibly
        // rotated, source.
        if (!found && tryInverted_ && source->InversionSupported()) {
            BinaryBitmap inverted = makeBitmap(source->invert());
            found = attempt(inverted);
        }
        if (found)
            return {std::move(found), pass};
        if (!source->RotateSupported() || !autoRotate_)
            break;
        // Each pass turns the already turned source, so pass k is k quarter turns from the input:
        // pass 3 is 270 degrees.
        source = source->rotateCounterClockwise();
        bitmap = makeBitmap(source);
    }
    // A miss reports pass 0; callers test the result before they use the pass.
    return {std::nullopt, 0};
}

std::optional<Result> BarcodeReader::Decode(std::shared_ptr<Common::LuminanceSource> luminanceSource)
{
    if (!luminanceSource)
        throw ArgumentNullException("luminanceSource");

    // The rotation setting is applied to a copy: the options may steer readers on other threads,
    // and decoding never writes them.
    DecodeHints hints = Options()->Hints().snapshot();
    int passes = 1;
    if (autoRotate_) {
        // With auto-rotation the readers are told not to rotate on their own, since the passes
        // here already cover the four turns.
        hints[DecodeHintType::TRY_HARDER_WITHOUT_ROTATION] = true;
        passes = 4;
        // Rotating readers rebuild their list on every call, as a change of options would make them.
        usePreviousState_ = false;
    } else if (hints.erase(DecodeHintType::TRY_HARDER_WITHOUT_ROTATION) != 0) {
        usePreviousState_ = false;
    }

    auto [result, pass] = decodeWithRetries(std::move(luminanceSource), passes,
                                            [&](BinaryBitmap& bitmap) { return decodeOnce(bitmap, hints); });
    if (!result)
        return std::nullopt;
    // The pass counts quarter turns: pass 2 adds 180 degrees.
    recordOrientation(*result, 90 * pass);
    // Handlers run on the calling thread before the result is returned.
    OnResultFound(*result);
    return std::move(result);
}

std::optional<std::vector<Result>> BarcodeReader::DecodeMultiple(const Bitmap& barcodeBitmap)
{
    return DecodeMultiple(createLuminanceSource_(barcodeBitmap));
}

std::optional<std::vector<Result>> BarcodeReader::DecodeMultiple(std::span<const uint8_t> rawRGB, int width,
                                                                 int height, BitmapFormat format)
{
    if (rawRGB.data() == nullptr)
        throw ArgumentNullException("rawRGB");
    return DecodeMultiple(createRGBLuminanceSource_(rawRGB, width, height, format));
}

std::optional<std::vector<Result>> BarcodeReader::DecodeMultiple(std::shared_ptr<Common::LuminanceSource> luminanceSource)
{
    if (!luminanceSource)
        throw ArgumentNullException("luminanceSource");

    // Unlike Decode, a TRY_HARDER_WITHOUT_ROTATION entry of the options is left in place. As
    // there, the options are only read.
    DecodeHints hints = Options()->Hints().snapshot();
    int passes = 1;
    if (autoRotate_) {
        hints[DecodeHintType::TRY_HARDER_WITHOUT_ROTATION] = true;
        passes = 4;
        usePreviousState_ = false;
    }
    // The multiple reader is chosen anew on every call from this snapshot. usePreviousState_ plays
    // no part here, since the hints go with each attempt.
    const auto multiReader = Multi::createMultipleReader(Reader(), &hints);
    auto [results, pass] = decodeWithRetries(std::move(luminanceSource), passes, [&](BinaryBitmap& bitmap) {
        return multiReader->decodeMultiple(bitmap, &hints);
    });
    if (!results)
        return std::nullopt;
    // All results come from one pass, so each gets the same turn added.
    for (auto& result : *results)
        recordOrientation(result, 90 * pass);
    OnResultsFound(*results);
    return std::move(results);
}

Subscription BarcodeReader::addResultPointFound(
    std::function<void(BarcodeReader&, const std::optional<ResultPoint>&)> handler)
{
    auto& hints = Options()->Hints();
    // The hint is installed once, however many handlers subscribe. The callback holds only a weak
    // reference to alive_, so once this reader is gone a callback still sitting in shared options
    // does nothing.
    if (!hints.ContainsKey(DecodeHintType::NEED_RESULT_POINT_CALLBACK)) {
        std::weak_ptr<int> alive = alive_;
        ResultPointCallback callback = [this, alive](const std::optional<ResultPoint>& point) {
            if (alive.lock())
                OnResultPointFound(point);
        };
        hints.set(DecodeHintType::NEED_RESULT_POINT_CALLBACK, std::move(callback));
    }
    // Shared so that the copyable removal lambda below can hold the handler's subscription.
    auto inner = std::make_shared<Subscription>(resultPointFound_.add(std::move(handler)));
    // The hints now carry the callback, so the reader must receive them again.
    usePreviousState_ = false;
    std::weak_ptr<int> alive = alive_;
    return Subscription(alive, [this, inner] {
        inner->reset();
        resultPointHandlerRemoved();
    });
}

void BarcodeReader::resultPointHandlerRemoved()
{
    // The hint is removed only with the last handler. The state is cleared in every case.
    if (resultPointFound_.empty() && options_ && options_->Hints().ContainsKey(DecodeHintType::NEED_RESULT_POINT_CALLBACK))
        options_->Hints().Remove(DecodeHintType::NEED_RESULT_POINT_CALLBACK);
    usePreviousState_ = false;
}

} // namespace Barvik
