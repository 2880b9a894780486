#pragma once
// The front door for reading barcodes: pixels in, the first symbol found out.
//
//     Barvik::BarcodeReader reader;
//     reader.setTryHarder(true);
//     if (auto result = reader.Decode(pixels, width, height, Barvik::BitmapFormat::Gray8))
//         use(*result->Text(), result->barcodeFormat());

#include "barvik/common/Binarizer.h"
#include "barvik/common/LuminanceSource.h"
#include "barvik/core/Bitmap.h"
#include "barvik/core/BitmapFormat.h"
#include "barvik/core/DecodingOptions.h"
#include "barvik/core/Event.h"
#include "barvik/core/Reader.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace Barvik {

class BarcodeReader {
public:
    using LuminanceSourceFactory = std::function<std::shared_ptr<Common::LuminanceSource>(const Bitmap&)>;
    using RGBLuminanceSourceFactory = std::function<std::shared_ptr<Common::LuminanceSource>(
        std::span<const uint8_t> rawRGB, int width, int height, BitmapFormat format)>;
    using BinarizerFactory =
        std::function<std::unique_ptr<Common::Binarizer>(std::shared_ptr<Common::LuminanceSource>)>;

    /// A MultiFormatReader with the default factories (hybrid binarizer).
    BarcodeReader();
    /// Any empty argument is replaced by its default.
    BarcodeReader(std::unique_ptr<Barvik::Reader> reader, LuminanceSourceFactory createLuminanceSource,
                  BinarizerFactory createBinarizer, RGBLuminanceSourceFactory createRGBLuminanceSource = nullptr);
    BarcodeReader(const BarcodeReader&) = delete;
    BarcodeReader& operator=(const BarcodeReader&) = delete;

    /// Decodes a host bitmap.
    std::optional<Result> Decode(const Bitmap& barcodeBitmap);
    /// Decodes raw pixels. Throws ArgumentNullException("rawRGB") for a null buffer, and
    /// ArgumentException for impossible sizes or an undeterminable format. A buffer shorter than
    /// the image is converted as far as it reaches.
    std::optional<Result> Decode(std::span<const uint8_t> rawRGB, int width, int height, BitmapFormat format);
    /// Decodes a luminance source, retrying inverted and rotated as configured.
    std::optional<Result> Decode(std::shared_ptr<Common::LuminanceSource> luminanceSource);

    /// Every symbol found (see Multi::createMultipleReader: the QR multi reader when QR_CODE is the only
    /// possible format, else Multi::GenericMultipleBarcodeReader), in the order found; nullopt
    /// when there is none. The same retries as Decode apply.
    std::optional<std::vector<Result>> DecodeMultiple(const Bitmap& barcodeBitmap);
    std::optional<std::vector<Result>> DecodeMultiple(std::span<const uint8_t> rawRGB, int width, int height,
                                                      BitmapFormat format);
    std::optional<std::vector<Result>> DecodeMultiple(std::shared_ptr<Common::LuminanceSource> luminanceSource);

    /// The options; a new object is created when none is installed.
    const std::shared_ptr<DecodingOptions>& Options();
    /// Installs an options object (possibly shared with other readers).
    void setOptions(std::shared_ptr<DecodingOptions> options);

    bool TryHarder() { return Options()->TryHarder(); }
    void setTryHarder(bool value) { Options()->setTryHarder(value); }
    bool PureBarcode() { return Options()->PureBarcode(); }
    void setPureBarcode(bool value) { Options()->setPureBarcode(value); }
    std::optional<std::string> CharacterSet() { return Options()->CharacterSet(); }
    void setCharacterSet(std::optional<std::string> value) { Options()->setCharacterSet(std::move(value)); }
    std::optional<BarcodeFormatList> PossibleFormats() { return Options()->PossibleFormats(); }
    void setPossibleFormats(std::optional<BarcodeFormatList> value) { Options()->setPossibleFormats(std::move(value)); }
    /// Up to four passes at 0, 90, 180 and 270 degrees; the result's ORIENTATION says which.
    bool AutoRotate() const { return autoRotate_; }
    void setAutoRotate(bool value) { autoRotate_ = value; }
    /// After each failed attempt, also try the negative image.
    bool TryInverted() const { return tryInverted_; }
    void setTryInverted(bool value) { tryInverted_ = value; }

    /// The reader in use (a MultiFormatReader unless one was given).
    Barvik::Reader& Reader();
    const LuminanceSourceFactory& CreateLuminanceSource() const { return createLuminanceSource_; }
    const BinarizerFactory& CreateBinarizer() const { return createBinarizer_; }

    /// Raised with (this reader, the result) for every symbol found.
    Event<BarcodeReader&, const Result&>& ResultFound() { return resultFound_; }
    /// Subscribes a handler for candidate points (nullopt after each reader that failed). While a
    /// handler is subscribed, the options hold a NEED_RESULT_POINT_CALLBACK hint leading here;
    /// destroying the last token removes it.
    [[nodiscard]] Subscription addResultPointFound(std::function<void(BarcodeReader&, const std::optional<ResultPoint>&)> handler);

private:
    BinaryBitmap makeBitmap(const std::shared_ptr<Common::LuminanceSource>& source) const;
    std::optional<Result> decodeOnce(BinaryBitmap& bitmap, const DecodeHints& hints);
    template <typename Attempt>
    auto decodeWithRetries(std::shared_ptr<Common::LuminanceSource> source, int passes, Attempt attempt)
        -> std::pair<decltype(attempt(std::declval<BinaryBitmap&>())), int>;
    void OnResultFound(const Result& result) { resultFound_.invoke(*this, result); }
    void OnResultsFound(const std::vector<Result>& results)
    {
        for (const auto& result : results)
            OnResultFound(result);
    }
    void OnResultPointFound(const std::optional<ResultPoint>& point) { resultPointFound_.invoke(*this, point); }
    void resultPointHandlerRemoved();

    std::unique_ptr<Barvik::Reader> reader_;
    LuminanceSourceFactory createLuminanceSource_;
    BinarizerFactory createBinarizer_;
    /// The bitmap's second binarizer: a global threshold with the default binarizer, none with
    /// the caller's own.
    BinarizerFactory fallbackBinarizer_;
    RGBLuminanceSourceFactory createRGBLuminanceSource_;
    // Cleared by the options' change event, which may be raised on another thread.
    std::atomic<bool> usePreviousState_ = false;
    std::shared_ptr<DecodingOptions> options_;
    Subscription optionsSubscription_;
    bool autoRotate_ = false;
    bool tryInverted_ = false;
    Event<BarcodeReader&, const Result&> resultFound_;
    Event<BarcodeReader&, const std::optional<ResultPoint>&> resultPointFound_;
    // Callbacks stored in (possibly shared) options check this before reaching the reader.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace Barvik
