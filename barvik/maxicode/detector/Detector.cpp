#include "barvik/maxicode/detector/Detector.h"

#include "barvik/maxicode/detector/BullseyeFinder.h"
#include "barvik/maxicode/detector/HexGridFitter.h"

namespace Barvik::Maxicode::Internal {

namespace {

// Rotations tried per bull's-eye.
constexpr int MAX_FITS = 2;

} // namespace

std::optional<Common::DecoderResult> Detector::detectAndDecode(const Decoder& decoder, ResultPoints& corners) const
{
    return detectAndDecode(decoder, corners, BullseyeFinder::find(blackMatrix_, MAX_CANDIDATES));
}

std::optional<Common::DecoderResult> Detector::detectAndDecode(const Decoder& decoder, ResultPoints& corners,
                                                               std::span<const BullseyeCandidate> candidates) const
{
    if (source_.Width() != blackMatrix_.Width() || source_.Height() != blackMatrix_.Height() ||
        source_.Width() < 2 || source_.Height() < 2)
        return std::nullopt;
    const HexGridFitter fitter({source_.Matrix(), source_.Width(), source_.Height()}, blackMatrix_);
    // Decodes the modules the grid samples; `primaryRead` tells whether the primary message read.
    const auto decodeGrid = [&](const FittedGrid& grid, bool& primaryRead) -> std::optional<Common::DecoderResult> {
        primaryRead = false;
        for (const bool localThreshold : {false, true}) {
            const std::optional<Common::BitMatrix> bits = fitter.sample(grid, localThreshold);
            if (!bits)
                return std::nullopt;
            bool read = false;
            std::optional<Common::DecoderResult> result = decoder.decode(*bits, read);
            primaryRead = primaryRead || read;
            if (!result)
                continue;
            corners.clear();
            for (size_t i = 0; i < 4; ++i)
                corners.emplace_back(ResultPoint(grid.corners[2 * i], grid.corners[2 * i + 1]));
            return result;
        }
        return std::nullopt;
    };
    // Grids that failed but read the primary message round the bull's-eye: a symbol, seen at a
    // slant, whose grid goes astray towards the far side.
    std::vector<FittedGrid> slanted;
    bool primaryRead = false;
    for (const BullseyeCandidate& candidate : candidates) {
        for (const FittedGrid& grid : fitter.fit(candidate, MAX_FITS)) {
            if (std::optional<Common::DecoderResult> result = decodeGrid(grid, primaryRead))
                return result;
            if (primaryRead)
                slanted.push_back(grid);
        }
    }
    // Those are fitted again with the perspective grown out from the centre.
    for (const FittedGrid& grid : slanted) {
        if (const std::optional<FittedGrid> refitted = fitter.refitProjective(grid)) {
            if (std::optional<Common::DecoderResult> result = decodeGrid(*refitted, primaryRead))
                return result;
        }
    }
    return std::nullopt;
}

} // namespace Barvik::Maxicode::Internal
