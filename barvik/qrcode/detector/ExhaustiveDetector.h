#pragma once
// The second, slower search the reader runs with TRY_HARDER when the regular detector gives
// nothing decodable. It gathers every finder-like mark of the image (with wider run tolerances,
// no early stop), ranks the triples that could be the three corners of one symbol, and for the
// best of them samples the grid at the estimated dimension and its neighbours. Each sampled grid
// is handed to a caller-supplied decoder until one decodes.
//
// Why: the regular finder stops at the first three consistent marks and drops candidates whose
// module size is far from the average, so on noisy or busy images the symbol's own finder
// patterns can lose against background marks; and on large versions the dimension estimate can
// be off by one step of 4 modules.

#include "barvik/common/BitMatrix.h"
#include "barvik/common/DetectorResult.h"
#include "barvik/core/DecodeHintType.h"
#include "barvik/qrcode/detector/Detector.h"
#include "barvik/qrcode/detector/FinderPatternFinder.h"

#include <functional>
#include <optional>
#include <vector>

namespace Barvik::QrCode::Internal {

/// Collects every finder candidate of the image (up to FinderPatternFinder::MAX_CANDIDATES) and
/// ranks the triples among them.
class ExhaustiveFinderPatternFinder final {
public:
    explicit ExhaustiveFinderPatternFinder(const Common::BitMatrix& image) : finder_(image) {}

    /// Scans every second row with the relaxed run test; the candidates, most confirmed first.
    std::vector<FinderPattern> findAll() { return finder_.findAllCandidates(); }

    /// Plausible (bottom-left, top-left, top-right) triples among `candidates`, best first, at
    /// most `maxTriples`: similar module sizes, similar side lengths, a roughly right angle at
    /// the top-left pattern and a side of 21 to 177 modules; each holding at least one pattern
    /// seen on several rows, and a shape score (0 for an upright square: side-length, angle and
    /// module-size disparities added up) of at most `maxScore`. Triples of patterns seen on more
    /// rows come first, then the best shapes.
    static std::vector<FinderPatternInfo> rankTriples(const std::vector<FinderPattern>& candidates, size_t maxTriples,
                                                      float maxScore);

private:
    FinderPatternFinder finder_;
};

class ExhaustiveDetector final : public Detector {
public:
    /// Most triples tried after a full scan, and after the regular finder's scan (each with up to
    /// three dimensions, with and without the alignment pattern): bounds the cost of a miss.
    static constexpr size_t MAX_TRIPLES = 24;
    static constexpr size_t MAX_TRIPLES_OF_REGULAR_SCAN = 8;
    /// Alignment candidates tried per triple and dimension, nearest to the predicted place first,
    /// for the best few triples of the full search.
    static constexpr size_t MAX_ALIGNMENT_CANDIDATES = 4;
    static constexpr size_t MAX_TRIPLES_WITH_ALIGNMENT_CANDIDATES = 4;
    /// After the regular scan only well-shaped triples are sampled, which keeps the miss path cheap.
    static constexpr float MAX_SCORE_OF_REGULAR_SCAN = 0.3f;

    /// `accept` is the decoder's test: it sees only grids whose format information reads, and a
    /// grid it refused is not sampled again by later searches of this detector (the triples of
    /// the regular scan recur in the full one).
    explicit ExhaustiveDetector(const Common::BitMatrix& image) : Detector(image) { sampleOnlyDecodableGrids(); }

    /// Calls `accept` with each sampled grid in turn until it returns true; that grid's detector
    /// result is returned. nullopt when no grid was accepted.
    std::optional<Common::DetectorResult> detect(const std::function<bool(const Common::DetectorResult&)>& accept);
    /// The same over given candidates (those the regular finder collected), without a new scan;
    /// other alignment candidates than the one the regular search picks are tried only with
    /// `tryAlignmentCandidates`.
    std::optional<Common::DetectorResult> detect(std::vector<FinderPattern> candidates, size_t maxTriples, float maxScore,
                                                 bool tryAlignmentCandidates,
                                                 const std::function<bool(const Common::DetectorResult&)>& accept);

    /// Triples tried by the outline fit, which runs only after every other search came to nothing.
    static constexpr size_t MAX_OUTLINE_TRIPLES = 8;
    /// Dimensions sampled per triple, those whose grid fits the outlines best.
    static constexpr size_t MAX_OUTLINE_DIMENSIONS = 3;
    /// For symbols seen at a steep angle: the grid fitted to the traced outlines of the best
    /// triples' finder patterns (see FinderOutline.h), at the dimensions that fit them best, with
    /// the alignment pattern searched where that grid puts it.
    std::optional<Common::DetectorResult> detectByOutlines(std::vector<FinderPattern> candidates,
                                                           const std::function<bool(const Common::DetectorResult&)>& accept);
};

} // namespace Barvik::QrCode::Internal
