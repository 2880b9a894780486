#include "barvik/datamatrix/DataMatrixReader.h"

#include "barvik/core/Exceptions.h"
#include "barvik/core/DecodeSettings.h"
#include "barvik/datamatrix/detector/Detector.h"

namespace Barvik::Datamatrix {

std::optional<Result> DataMatrixReader::decode(BinaryBitmap& image, const DecodeHints* hints)
{
    const DecodeSettings settings = DecodeSettings::from(hints);
    try {
        const Common::BitMatrix* blackMatrix = image.BlackMatrix();
        if (blackMatrix == nullptr)
            return std::nullopt;

        std::optional<Common::DecoderResult> decoderResult;
        ResultPoints points;
        if (settings.pureBarcode) {
            const std::optional<Common::BitMatrix> bits = extractPureBits(*blackMatrix);
            if (!bits)
                return std::nullopt;
            decoderResult = decoder_.decode(*bits);
            points = NO_POINTS;
        } else {
            decoderResult = detectAndDecode(*blackMatrix, settings.tryHarder, points);
        }
        if (!decoderResult)
            return std::nullopt;

        Result result(decoderResult->Text(), decoderResult->RawBytes(), std::move(points),
                      BarcodeFormat::DATA_MATRIX);
        if (decoderResult->byteSegments())
            result.putMetadata(ResultMetadataType::BYTE_SEGMENTS, *decoderResult->byteSegments());
        if (decoderResult->ECLevel())
            result.putMetadata(ResultMetadataType::ERROR_CORRECTION_LEVEL, *decoderResult->ECLevel());
        return result;
    } catch (const ArgumentException&) {
        // Malformed content met deep inside a decoder; a decode never raises.
        return std::nullopt;
    }
}

std::optional<Common::DecoderResult> DataMatrixReader::detectAndDecode(const Common::BitMatrix& blackMatrix,
                                                                       bool /*tryHarder*/, ResultPoints& points) const
{
    const Internal::Detector detector(blackMatrix);
    if (const auto detectorResult = detector.detect()) {
        if (auto decoderResult = decoder_.decode(detectorResult->Bits())) {
            points = detectorResult->Points();
            return decoderResult;
        }
    }
    return std::nullopt;
}

std::optional<Common::BitMatrix> DataMatrixReader::extractPureBits(const Common::BitMatrix& image)
{
    const auto leftTopBlack = image.getTopLeftOnBit();
    const auto rightBottomBlack = image.getBottomRightOnBit();
    if (!leftTopBlack || !rightBottomBlack)
        return std::nullopt;

    // The top-left dark pixel tops the solid left edge; the run to its right is the first module
    // of the dotted top edge.
    const int width = image.Width();
    int x = (*leftTopBlack)[0];
    const int y = (*leftTopBlack)[1];
    while (x < width && image.get(x, y))
        ++x;
    if (x == width)
        return std::nullopt;
    const int moduleSize = x - (*leftTopBlack)[0];
    if (moduleSize == 0)
        return std::nullopt;

    int top = (*leftTopBlack)[1];
    int left = (*leftTopBlack)[0];
    const int bottom = (*rightBottomBlack)[1];
    const int right = (*rightBottomBlack)[0];
    const int matrixWidth = (right - left + 1) / moduleSize;
    const int matrixHeight = (bottom - top + 1) / moduleSize;
    if (matrixWidth <= 0 || matrixHeight <= 0)
        return std::nullopt;

    const int nudge = moduleSize >> 1;
    top += nudge;
    left += nudge;
    // Integer division never reaches past the last dark pixel, so every sample lies in the image.
    Common::BitMatrix bits(matrixWidth, matrixHeight);
    for (int row = 0; row < matrixHeight; ++row) {
        const int iOffset = top + row * moduleSize;
        for (int column = 0; column < matrixWidth; ++column)
            if (image.get(left + column * moduleSize, iOffset))
                bits.set(column, row);
    }
    return bits;
}

} // namespace Barvik::Datamatrix
