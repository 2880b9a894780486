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
    // Grids that failed but read the primary message: the ones worth fitting again.
    std::vector<FittedGrid> nearMisses;
    const auto decodeGrid = [&](const FittedGrid& grid) -> std::optional<Common::DecoderResult> {
        bool nearMiss = false;
        for (const bool localThreshold : {false, true}) {
            const std::optional<Common::BitMatrix> bits = fitter.sample(grid, localThreshold);
            if (!bits)
                return std::nullopt;
            bool primaryRead = false;
            std::optional<Common::DecoderResult> result = decoder.decode(*bits, primaryRead);
            if (!result) {
                if (!nearMiss && primaryRead) {
                    nearMiss = true;
                    nearMisses.push_back(grid);
                }
                continue;
            }
            corners.clear();
            for (size_t i = 0; i < 4; ++i)
                corners.emplace_back(ResultPoint(grid.corners[2 * i], grid.corners[2 * i + 1]));
            return result;
        }
        return std::nullopt;
    };
    for (const BullseyeCandidate& candidate : candidates) {
        for (const FittedGrid& grid : fitter.fit(candidate, MAX_FITS)) {
            if (std::optional<Common::DecoderResult> result = decodeGrid(grid))
                return result;
        }
    }
    // A symbol seen at a slant: the grid fitted round the bull's-eye reads the primary message
    // there but goes astray towards the far side. Fitted again with the perspective grown out
    // from the centre.
    const std::vector<FittedGrid> refit = std::move(nearMisses);
    nearMisses.clear();
    for (const FittedGrid& grid : refit) {
        if (const std::optional<FittedGrid> refitted = fitter.refitProjective(grid)) {
            if (std::optional<Common::DecoderResult> result = decodeGrid(*refitted))
                return result;
        }
    }
    return std::nullopt;
}

} // namespace Barvik::Maxicode::Internal
