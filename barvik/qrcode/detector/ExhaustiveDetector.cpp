/*
 * Searches more broadly for a QR symbol than the single-triple detector, returning the first
 * result the caller's accept predicate approves. rankTriples builds finder triples around anchor
 * candidates, filters them on module size, side ratio, corner angle and module count, then orders
 * them by confirmations and shape score. detect(accept) collects all candidates and, for each
 * ranked triple, tries several dimensions with, without and with alternative alignment patterns.
 * If that fails, detectByOutlines traces each finder's outline, fits grids for dimensions around
 * the estimate and samples through the best fits. All sampling goes through the base detector's
 * helpers, so any gate set there applies.
 */
#include "barvik/qrcode/detector/ExhaustiveDetector.h"

#include "barvik/qrcode/decoder/Version.h"
#include "barvik/qrcode/detector/FinderOutline.h"
#include "barvik/qrcode/detector/FloatToInt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace Barvik::QrCode::Internal {

namespace {

// Without confirmed candidates, the most seen ones anchor the triples.
constexpr size_t MAX_TRIPLE_CANDIDATES = 40;
// Anchors: every triple holds one, so the search costs anchors x candidates^2 / 2.
constexpr size_t MAX_ANCHORS = 24;
// The three patterns of one symbol differ little in module size and side length, even in
// perspective.
constexpr float MAX_SIZE_RATIO = 2.0f;
// Compares the two sides meeting at the top-left centre: the longer must be under twice the
// shorter.
constexpr float MAX_SIDE_RATIO = 2.0f;

// One accepted triple with its sort keys.
struct RankedTriple {
    int confirmations; // the least count of the three, capped
    float score;       // geometry: 0 for an upright square, lower is better
    std::array<FinderPattern, 3> patterns;
};

} // namespace

std::vector<FinderPatternInfo> ExhaustiveFinderPatternFinder::rankTriples(const std::vector<FinderPattern>& candidates,
                                                                          size_t maxTriples, float maxScore)
{
    // Every triple holds at least one anchor: a candidate seen on several rows, or failing those
    // the most seen ones. That keeps the search quadratic in the number of candidates.
    std::vector<size_t> anchors;
    // Anchors are candidates that reached CENTER_QUORUM confirmations.
    for (size_t i = 0; i < candidates.size(); ++i)
        if (candidates[i].Count() >= FinderPatternFinder::CENTER_QUORUM)
            anchors.push_back(i);
    // The fallback takes the first 40 in input order. Both callers sort candidates by count
    // beforehand, so these are the most seen ones.
    if (anchors.empty()) {
        for (size_t i = 0; i < candidates.size() && i < MAX_TRIPLE_CANDIDATES; ++i)
            anchors.push_back(i);
    }
    // The stable sort puts the most confirmed anchors first, so the cap to MAX_ANCHORS keeps
    // those.
    std::stable_sort(anchors.begin(), anchors.end(),
                     [&](size_t x, size_t y) { return candidates[x].Count() > candidates[y].Count(); });
    if (anchors.size() > MAX_ANCHORS)
        anchors.resize(MAX_ANCHORS);
    std::vector<bool> isAnchor(candidates.size(), false);
    for (size_t anchor : anchors)
        isAnchor[anchor] = true;

    std::vector<RankedTriple> ranked;
    const size_t n = candidates.size();
    for (const size_t a : anchors) {
        // Example with anchors 2 and 5: triple {2, 5, x} is built only from a = 2, because from a
        // = 5 the anchor 2 < 5 is skipped. Requiring c > b removes the remaining duplicates.
        for (size_t b = 0; b < n; ++b) {
            // Each triple once: `a` is its lowest-indexed anchor.
            if (b == a || (isAnchor[b] && b < a))
                continue;
            // A pairwise check that prunes before the inner loop. The negated comparison also
            // rejects NaN sizes.
            const float sizeA = candidates[a].EstimatedModuleSize();
            const float sizeB = candidates[b].EstimatedModuleSize();
            if (!(std::max(sizeA, sizeB) < MAX_SIZE_RATIO * std::min(sizeA, sizeB)))
                continue;
            for (size_t c = b + 1; c < n; ++c) {
                if (c == a || (isAnchor[c] && c < a))
                    continue;
                // Copied because orderBestPatterns reorders the array. Afterwards index 0 is
                // bottom-left, 1 top-left and 2 top-right.
                std::array<FinderPattern, 3> triple{candidates[a], candidates[b], candidates[c]};
                const auto [minSize, maxSize] = std::minmax({triple[0].EstimatedModuleSize(),
                                                             triple[1].EstimatedModuleSize(),
                                                             triple[2].EstimatedModuleSize()});
                if (!(maxSize < MAX_SIZE_RATIO * minSize))
                    continue;
                FinderPattern::orderBestPatterns(triple);
                const FinderPattern& bottomLeft = triple[0];
                const FinderPattern& topLeft = triple[1];
                const FinderPattern& topRight = triple[2];
                const float top = FinderPattern::distance(topLeft, topRight);
                const float left = FinderPattern::distance(topLeft, bottomLeft);
                // A zero-length side is refused here, which keeps the cosine's division defined.
                if (!(std::min(top, left) > 0.0f) || !(std::max(top, left) < MAX_SIDE_RATIO * std::min(top, left)))
                    continue;
                // The angle at the top-left pattern, 90 degrees on an undistorted symbol.
                const float cosine = ((topRight.X() - topLeft.X()) * (bottomLeft.X() - topLeft.X()) +
                                      (topRight.Y() - topLeft.Y()) * (bottomLeft.Y() - topLeft.Y())) /
                                     (top * left);
                // |cos| < 0.5 keeps angles between 60 and 120 degrees.
                if (!(std::abs(cosine) < 0.5f))
                    continue;
                const float averageSize = (minSize + maxSize) / 2.0f;
                // Example: sides of 140 pixels with 10-pixel modules give 14 + 7 = 21 modules.
                const float modules = (top + left) / 2.0f / averageSize + 7.0f;
                if (!(modules >= 17.0f && modules <= 185.0f))
                    continue;
                // An ideal triple scores 0. A side ratio of 1.2 adds about 0.18, and a size ratio
                // of 1.5 adds 0.5.
                const float score = std::abs(std::log(top / left)) + std::abs(cosine) + (maxSize / minSize - 1.0f);
                if (!(score <= maxScore))
                    continue;
                // Counts above 4 tie, so the shape score decides among well-confirmed triples.
                const int confirmations = std::min({triple[0].Count(), triple[1].Count(), triple[2].Count(), 4});
                ranked.push_back({confirmations, score, triple});
            }
        }
    }
    // Patterns seen on several rows first (background speckle rarely is), then the best shapes.
    std::stable_sort(ranked.begin(), ranked.end(), [](const RankedTriple& x, const RankedTriple& y) {
        if (x.confirmations != y.confirmations)
            return x.confirmations > y.confirmations;
        return x.score < y.score;
    });
    std::vector<FinderPatternInfo> result;
    // Only the best maxTriples triples are returned.
    for (size_t i = 0; i < ranked.size() && i < maxTriples; ++i)
        result.emplace_back(ranked[i].patterns);
    return result;
}

std::optional<Common::DetectorResult> ExhaustiveDetector::detect(
    const std::function<bool(const Common::DetectorResult&)>& accept)
{
    ExhaustiveFinderPatternFinder finder(Image());
    std::vector<FinderPattern> candidates = finder.findAll();
    // The first pass takes every triple regardless of score and also tries alternative alignment
    // candidates.
    if (std::optional<Common::DetectorResult> result =
            detect(candidates, MAX_TRIPLES, std::numeric_limits<float>::infinity(), true, accept))
        return result;
    // Outline fitting runs only when no ranked triple gave an accepted result.
    return detectByOutlines(std::move(candidates), accept);
}

std::optional<Common::DetectorResult> ExhaustiveDetector::detectByOutlines(
    std::vector<FinderPattern> candidates, const std::function<bool(const Common::DetectorResult&)>& accept)
{
    // Sorted by count, so the fallback anchors in rankTriples are the most seen.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const FinderPattern& a, const FinderPattern& b) { return a.Count() > b.Count(); });
    for (const FinderPatternInfo& info : ExhaustiveFinderPatternFinder::rankTriples(
             candidates, MAX_OUTLINE_TRIPLES, std::numeric_limits<float>::infinity())) {
        std::array<FinderOutline, 3> outlines;
        bool traced = true;
        // Outlines are stored in the order bottom-left, top-left, top-right. A single failed trace
        // skips the whole triple.
        for (size_t i = 0; i < 3 && traced; ++i) {
            const FinderPattern& pattern = i == 0 ? info.BottomLeft() : i == 1 ? info.TopLeft() : info.TopRight();
            const std::optional<FinderOutline> outline = traceFinderOutline(Image(), pattern);
            traced = outline.has_value();
            if (traced)
                outlines[i] = *outline;
        }
        if (!traced)
            continue;
        // The finders' own size estimates are used here rather than measured runs.
        const float moduleSize = (info.TopLeft().EstimatedModuleSize() + info.TopRight().EstimatedModuleSize() +
                                  info.BottomLeft().EstimatedModuleSize()) / 3.0f;
        const std::optional<int> estimate = computeDimension(info.TopLeft(), info.TopRight(), info.BottomLeft(), moduleSize);
        if (!estimate)
            continue;
        // The dimensions around the estimate whose grid explains the three outlines best: on a
        // wrong one the finders cannot all be squares of 7 modules at their places.
        struct Fit {
            int dimension;
            FittedGrid grid;
            std::array<GridCorrespondence, 12> corners;
        };
        std::vector<Fit> fits;
        // The nearest 4k + 1: an estimate of 23 becomes 21, giving candidates 13 through 33 in
        // steps of 4. Those below 21 are then dropped, leaving 21, 25, 29 and 33.
        const int nearest = (*estimate & 3) == 1 ? *estimate : *estimate - 2;
        for (int dimension = nearest - 8; dimension <= nearest + 12; dimension += 4) {
            if (dimension < 21 || dimension > 177)
                continue;
            const auto matched = matchOutlineCorners(info, outlines, dimension);
            if (!matched)
                continue;
            if (const std::optional<FittedGrid> grid = fitGrid(*matched))
                fits.push_back({dimension, *grid, *matched});
        }
        // Best fits first by RMS error; at most MAX_OUTLINE_DIMENSIONS are kept.
        std::stable_sort(fits.begin(), fits.end(), [](const Fit& a, const Fit& b) { return a.grid.rmsError < b.grid.rmsError; });
        if (fits.size() > MAX_OUTLINE_DIMENSIONS)
            fits.erase(fits.begin() + MAX_OUTLINE_DIMENSIONS, fits.end());
        for (const Fit& fit : fits) {
            const ResultPoints points{info.BottomLeft(), info.TopLeft(), info.TopRight()};
            const std::optional<Version> version = Version::getProvisionalVersionForDimension(fit.dimension);
            if (version && !version->AlignmentPatternCenters().empty()) {
                // The alignment pattern where the fitted grid puts it, which then joins the fit.
                const float alignmentModule = static_cast<float>(fit.dimension) - 6.5f;
                std::array<float, 2> predicted{alignmentModule, alignmentModule};
                fit.grid.transform.transformPoints(predicted);
                const std::optional<int> x = truncateToInt(predicted[0]);
                const std::optional<int> y = truncateToInt(predicted[1]);
                std::optional<AlignmentPattern> alignment;
                if (x && y)
                    alignment = findAlignmentInRegion(moduleSize, *x, *y, 4.0f);
                if (alignment) {
                    std::vector<GridCorrespondence> withAlignment(fit.corners.begin(), fit.corners.end());
                    // Weighted as a finder's four corners: it is the only point near that corner.
                    withAlignment.insert(withAlignment.end(), 4,
                                         GridCorrespondence{alignmentModule, alignmentModule, alignment->X(), alignment->Y()});
                    // When the refitted grid's result is absent or rejected, the unrefined grid
                    // below is still tried.
                    if (const std::optional<FittedGrid> refined = fitGrid(withAlignment)) {
                        ResultPoints withPoint = points;
                        withPoint.push_back(ResultPoint(*alignment));
                        std::optional<Common::DetectorResult> result =
                            sampleThrough(refined->transform, fit.dimension, std::move(withPoint));
                        if (result && accept(*result))
                            return result;
                    }
                }
            }
            // Runs for every kept fit, including versions without an alignment pattern.
            std::optional<Common::DetectorResult> result = sampleThrough(fit.grid.transform, fit.dimension, points);
            if (result && accept(*result))
                return result;
        }
    }
    return std::nullopt;
}

std::optional<Common::DetectorResult> ExhaustiveDetector::detect(
    std::vector<FinderPattern> candidates, size_t maxTriples, float maxScore, bool tryAlignmentCandidates,
    const std::function<bool(const Common::DetectorResult&)>& accept)
{
    // Counts only triples that reach a dimension estimate; it limits the alignment-candidate pass
    // below.
    size_t triplesTried = 0;
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const FinderPattern& a, const FinderPattern& b) { return a.Count() > b.Count(); });
    for (const FinderPatternInfo& info : ExhaustiveFinderPatternFinder::rankTriples(candidates, maxTriples, maxScore)) {
        const ResultPoint topLeft = info.TopLeft();
        const ResultPoint topRight = info.TopRight();
        const ResultPoint bottomLeft = info.BottomLeft();
        // Measured from the runs between patterns, with the finders' average as the fallback.
        float moduleSize = calculateModuleSize(topLeft, topRight, bottomLeft);
        if (!(moduleSize >= 1.0f)) {
            // The runs between the patterns could not be measured: use the finders' own estimate.
            moduleSize = (info.TopLeft().EstimatedModuleSize() + info.TopRight().EstimatedModuleSize() +
                          info.BottomLeft().EstimatedModuleSize()) / 3.0f;
            if (!(moduleSize >= 1.0f))
                continue;
        }
        const std::optional<int> estimate = computeDimension(topLeft, topRight, bottomLeft, moduleSize);
        if (!estimate)
            continue;
        ++triplesTried;
        // Alignment candidates near the predicted corner, looked up once per triple.
        std::optional<std::vector<AlignmentPattern>> alignments;
        // The estimate itself, then its neighbours of the form 4k + 1.
        std::vector<int> dimensions;
        // An estimate of 25 gives {25, 29, 21}, and 23 gives {21, 25}.
        if ((*estimate & 3) == 1)
            dimensions = {*estimate, *estimate + 4, *estimate - 4};
        else
            dimensions = {*estimate - 2, *estimate + 2};
        for (const int dimension : dimensions) {
            // 21 through 177 are the sizes of versions 1 to 40.
            if (dimension < 21 || dimension > 177)
                continue;
            std::optional<Common::DetectorResult> result = sampleSymbol(info, moduleSize, dimension);
            if (result && accept(*result))
                return result;
            // A damaged or misplaced alignment pattern can spoil the transform: try without, then
            // with the other alignment candidates near the corner (strong perspective moves the
            // pattern away from where the finder patterns predict it).
            if (!result || result->Points().size() > 3) {
                // Retried only when the first attempt failed or used an alignment point. A
                // rejected result that already had no alignment point would just be repeated.
                result = sampleSymbol(info, moduleSize, dimension, false);
                if (result && accept(*result))
                    return result;
            }
            const std::optional<Version> version = Version::getProvisionalVersionForDimension(dimension);
            // Only the first MAX_TRIPLES_WITH_ALIGNMENT_CANDIDATES triples, and only versions that
            // have an alignment pattern, reach this pass.
            if (!tryAlignmentCandidates || triplesTried > MAX_TRIPLES_WITH_ALIGNMENT_CANDIDATES || !version ||
                version->AlignmentPatternCenters().empty())
                continue;
            // Computed for the first dimension that gets here and reused for the triple's other
            // dimensions.
            if (!alignments)
                alignments = alignmentCandidates(info, moduleSize, dimension);
            size_t tried = 0;
            for (const AlignmentPattern& alignment : *alignments) {
                if (++tried > MAX_ALIGNMENT_CANDIDATES)
                    break;
                // Each candidate replaces the alignment point directly, with no alignment search.
                result = sampleWithAlignment(info, dimension, ResultPoint(alignment));
                if (result && accept(*result))
                    return result;
            }
        }
    }
    // No ranked triple produced a result that accept approved.
    return std::nullopt;
}

} // namespace Barvik::QrCode::Internal
