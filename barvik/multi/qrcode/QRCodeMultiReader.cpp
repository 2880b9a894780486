#include "barvik/multi/qrcode/QRCodeMultiReader.h"

#include "barvik/core/DecodeSettings.h"
#include "barvik/core/Exceptions.h"
#include "barvik/multi/qrcode/detector/MultiDetector.h"
#include "barvik/qrcode/decoder/Decoder.h"

#include <algorithm>
#include <map>

namespace Barvik::Multi::QrCode {

namespace {

// The sequence byte of a QR structured-append header: index in the high nibble, total - 1 in the low.
int indexOf(int sequence) { return (sequence >> 4) & 0x0F; }
int totalOf(int sequence) { return (sequence & 0x0F) + 1; }

bool sameContent(const Result& a, const Result& b)
{
    return a.Text() == b.Text() && a.RawBytes() == b.RawBytes();
}

// The parts of one message, by index; nullopt when the group is incomplete or contradicts itself.
std::optional<std::vector<const Result*>> completeSequence(const std::vector<const Result*>& group)
{
    const int total = totalOf(*group.front()->metadataValue<int>(ResultMetadataType::STRUCTURED_APPEND_SEQUENCE));
    std::vector<const Result*> byIndex(static_cast<size_t>(total), nullptr);
    for (const Result* part : group) {
        const int sequence = *part->metadataValue<int>(ResultMetadataType::STRUCTURED_APPEND_SEQUENCE);
        if (totalOf(sequence) != total || indexOf(sequence) >= total)
            return std::nullopt;
        const Result*& slot = byIndex[static_cast<size_t>(indexOf(sequence))];
        if (slot != nullptr && !sameContent(*slot, *part))
            return std::nullopt; // two different parts claim one place
        slot = part;
    }
    if (std::find(byIndex.begin(), byIndex.end(), nullptr) != byIndex.end())
        return std::nullopt;
    return byIndex;
}

Result joinParts(const std::vector<const Result*>& parts)
{
    std::string text;
    ByteArray rawBytes;
    ByteArray segment;
    for (const Result* part : parts) {
        text += part->Text().value_or("");
        if (part->RawBytes())
            rawBytes.insert(rawBytes.end(), part->RawBytes()->begin(), part->RawBytes()->end());
        if (const auto segments = part->metadataValue<ByteSegments>(ResultMetadataType::BYTE_SEGMENTS))
            for (const auto& bytes : *segments)
                segment.insert(segment.end(), bytes.begin(), bytes.end());
    }
    Result combined(std::move(text), std::move(rawBytes), Barvik::QrCode::QRCodeReader::NO_POINTS,
                    BarcodeFormat::QR_CODE);
    if (!segment.empty())
        combined.putMetadata(ResultMetadataType::BYTE_SEGMENTS, ByteSegments{std::move(segment)});
    return combined;
}

} // namespace

std::optional<std::vector<Result>> QRCodeMultiReader::decodeMultiple(BinaryBitmap& image, const DecodeHints* hints)
{
    const Common::BitMatrix* blackMatrix = image.BlackMatrix();
    if (blackMatrix == nullptr)
        return std::nullopt;

    const DecodeSettings settings = DecodeSettings::from(hints);
    std::vector<Result> results;
    Internal::MultiDetector detector(*blackMatrix);
    std::vector<Common::DetectorResult> detectorResults =
        detector.detectMulti(settings.tryHarder, settings.pureBarcode, settings.resultPointCallback);
    if (detectorResults.size() > MAX_DECODES)
        detectorResults.erase(detectorResults.begin() + MAX_DECODES, detectorResults.end());
    // Finder centres of the symbols decoded so far. A finder pattern belongs to one symbol, so a
    // later triple that reuses one cannot be another symbol and is not worth a decoding attempt.
    std::vector<ResultPoint> usedCenters;
    const auto reusesCenter = [&usedCenters](const ResultPoints& points) {
        for (size_t i = 0; i < points.size() && i < 3; ++i)
            if (points[i] && std::find(usedCenters.begin(), usedCenters.end(), *points[i]) != usedCenters.end())
                return true;
        return false;
    };
    for (auto& detectorResult : detectorResults) {
        if (reusesCenter(detectorResult.Points()))
            continue;
        std::optional<Common::DecoderResult> decoderResult;
        try {
            Common::BitMatrix bits = detectorResult.Bits();
            decoderResult = getDecoder().decode(bits, settings.characterSet);
        } catch (const ArgumentException&) {
            // Malformed content met deep inside the decoder: this symbol is unreadable, the others are not.
        }
        if (!decoderResult)
            continue;

        ResultPoints points = detectorResult.Points();
        for (size_t i = 0; i < points.size() && i < 3; ++i)
            if (points[i])
                usedCenters.push_back(*points[i]);
        results.push_back(makeResult(*decoderResult, std::move(points)));
    }
    if (results.empty()) {
        // Nothing through the finder triples: the single-symbol reader, whose other triples,
        // exhaustive search and global threshold reach symbols the triple search misses.
        if (auto single = QRCodeReader::decode(image, hints))
            results.push_back(std::move(*single));
        else
            return std::nullopt;
    }
    return processStructuredAppend(std::move(results));
}

std::vector<Result> QRCodeMultiReader::processStructuredAppend(std::vector<Result> results)
{
    // Parts grouped by parity, groups in the order their first part was found.
    std::vector<int> parities;
    std::map<int, std::vector<const Result*>> groups;
    for (const Result& result : results) {
        const auto sequence = result.metadataValue<int>(ResultMetadataType::STRUCTURED_APPEND_SEQUENCE);
        const auto parity = result.metadataValue<int>(ResultMetadataType::STRUCTURED_APPEND_PARITY);
        if (!sequence || !parity)
            continue;
        auto& group = groups[*parity];
        if (group.empty())
            parities.push_back(*parity);
        group.push_back(&result);
    }
    std::vector<Result> combined;
    for (int parity : parities) {
        if (const auto parts = completeSequence(groups[parity]))
            combined.push_back(joinParts(*parts));
    }
    for (auto& result : combined)
        results.push_back(std::move(result));
    return results;
}

} // namespace Barvik::Multi::QrCode
