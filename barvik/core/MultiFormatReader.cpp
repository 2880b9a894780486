/*
 * Builds an ordered reader list from decode hints and tries the readers in turn on an image until
 * one succeeds. setHints turns the hints into settings, keeps a copy of the dictionary and picks
 * readers: one-dimensional first, then two-dimensional, with one-dimensional moved last under
 * tryHarder. decodeInternal passes the stored hints to each reader and moves the winner to the
 * front, so decodeWithState tries it first next time.
 */
#include "barvik/core/MultiFormatReader.h"

#include "barvik/core/ReaderRegistry.h"

#include <algorithm>

namespace Barvik {
namespace {

void appendReaders(std::vector<std::unique_ptr<Reader>>& readers, const std::vector<const ReaderRegistration*>& entries,
                   const DecodeSettings& settings)
{
    for (const ReaderRegistration* entry : entries)
        readers.push_back(entry->makeReader(settings));
}

} // namespace

std::optional<Result> MultiFormatReader::decode(BinaryBitmap& image, const DecodeHints* hints)
{
    setHints(hints);
    return decodeInternal(image);
}

std::optional<Result> MultiFormatReader::decodeWithState(BinaryBitmap& image)
{
    // Builds the default readers with no hints when no reader list exists yet.
    if (!readers_)
        setHints(nullptr);
    return decodeInternal(image);
}

void MultiFormatReader::setHints(const DecodeHints* hints)
{
    // The copy lets decodeInternal hand readers a dictionary that outlives the caller's.
    hints_ = hints ? std::optional<DecodeHints>(*hints) : std::nullopt;
    settings_ = DecodeSettings::from(hints);
    const bool tryHarder = settings_.tryHarder;

    // The one-dimensional family is tried first normally and last when trying harder.
    if (settings_.possibleFormats) {
        const bool addOneDReader = listsOneDimensionalFormat(settings_);
        readers_.emplace();
        if (addOneDReader && !tryHarder)
            readers_->push_back(makeOneDimensionalReader(settings_));
        appendReaders(*readers_, selectReaders(settings_, ReaderFamily::TwoDimensional), settings_);
        if (addOneDReader && tryHarder)
            readers_->push_back(makeOneDimensionalReader(settings_));
    }

    if (!readers_ || readers_->empty()) {
        if (!readers_)
            readers_.emplace();
        if (!tryHarder)
            readers_->push_back(makeOneDimensionalReader(settings_));
        appendReaders(*readers_, defaultReaders(ReaderFamily::TwoDimensional), settings_);
        if (tryHarder)
            readers_->push_back(makeOneDimensionalReader(settings_));
    }
}

void MultiFormatReader::reset()
{
    if (readers_)
        for (const auto& reader : *readers_)
            reader->reset();
}

std::optional<Result> MultiFormatReader::decodeInternal(BinaryBitmap& image)
{
    if (!readers_)
        return std::nullopt;
    const DecodeHints* hints = hints_ ? &*hints_ : nullptr;

    auto& readers = *readers_;
    for (size_t i = 0; i < readers.size(); ++i) {
        readers[i]->reset();
        // Each reader is reset before its attempt. On success std::rotate moves reader i to the
        // front and keeps the rest in order: [A,B,C] with i=2 becomes [C,A,B].
        if (auto result = readers[i]->decode(image, hints)) {
            // Move the successful reader to the front for the next decodeWithState.
            std::rotate(readers.begin(), readers.begin() + static_cast<ptrdiff_t>(i),
                        readers.begin() + static_cast<ptrdiff_t>(i) + 1);
            return result;
        }
        settings_.reportPoint(std::nullopt);
    }
    return std::nullopt;
}

} // namespace Barvik
