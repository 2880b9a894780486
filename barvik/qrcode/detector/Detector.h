#pragma once
// Locates a QR symbol in a black matrix: finder patterns, module size and dimension, the
// bottom-right alignment pattern, then a perspective sampling of the module grid.

#include "barvik/common/BitMatrix.h"
#include "barvik/common/DetectorResult.h"
#include "barvik/common/PerspectiveTransform.h"
#include "barvik/core/DecodeSettings.h"
#include "barvik/qrcode/detector/AlignmentPattern.h"
#include "barvik/qrcode/detector/FinderPatternInfo.h"

#include <array>
#include <optional>
#include <vector>

namespace Barvik::QrCode::Internal {

/// Serves one detection. Borrows the image, which must outlive the detector.
class Detector {
public:
    explicit Detector(const Common::BitMatrix& image) : image_(&image) {}
    virtual ~Detector() = default;

    const Common::BitMatrix& Image() const { return *image_; }
    const ResultPointCallback& resultPointCallback() const { return resultPointCallback_; }

    /// Uses the settings' tryHarder, pureBarcode and result-point callback. Points: bottom-left, top-left and top-right finder centres, then the alignment pattern
    /// when one was found.
    /// `stopWhenConfirmed`: see FinderPatternFinder::find.
    std::optional<Common::DetectorResult> detect(const DecodeSettings& settings = {}, bool stopWhenConfirmed = true);
    /// Every finder candidate the last detect() saw, before the best three were chosen.
    const std::vector<FinderPattern>& LastCandidates() const { return lastCandidates_; }
    /// Whether the last detect()'s finder scan ended early, leaving rows unread.
    bool LastScanStoppedEarly() const { return lastScanStoppedEarly_; }

    /// Everything after the finder: module size, dimension, alignment search and sampling.
    virtual std::optional<Common::DetectorResult> processFinderPatternInfo(const FinderPatternInfo& info);

    /// Maps the module grid of a `dimension`-module symbol to the image through the finder centres
    /// and the alignment pattern (or, without one, the point completing the parallelogram).
    static Common::PerspectiveTransform createTransform(const ResultPoint& topLeft, const ResultPoint& topRight,
                                                        const ResultPoint& bottomLeft,
                                                        const std::optional<ResultPoint>& alignmentPattern,
                                                        int dimension);

protected:
    /// Average module size from the black-white-black runs between the finder patterns; NaN
    /// when no run could be measured.
    /// The symbol side in modules from the finder centres, adjusted to the nearest 4k + 1 (a
    /// value of the form 4k + 3 stays, for the caller to reject).
    static std::optional<int> computeDimension(const ResultPoint& topLeft, const ResultPoint& topRight,
                                               const ResultPoint& bottomLeft, float moduleSize);
    /// Alignment search (unless `searchAlignment` is false), transform and sampling for a symbol
    /// of `dimension` modules; nullopt when no version has that size or sampling fails.
    std::optional<Common::DetectorResult> sampleSymbol(const FinderPatternInfo& info, float moduleSize, int dimension,
                                                       bool searchAlignment = true);
    /// Samples a `dimension`-module grid through the finder centres and the given alignment point
    /// (none: the parallelogram's fourth corner).
    std::optional<Common::DetectorResult> sampleWithAlignment(const FinderPatternInfo& info, int dimension,
                                                              const std::optional<ResultPoint>& alignmentPoint);
    /// Every alignment candidate within 16 modules of where the bottom-right one should be for a
    /// `dimension`-module symbol, nearest first.
    std::vector<AlignmentPattern> alignmentCandidates(const FinderPatternInfo& info, float moduleSize, int dimension);
    float calculateModuleSize(const ResultPoint& topLeft, const ResultPoint& topRight,
                              const ResultPoint& bottomLeft) const;
    /// For searches whose grids all go to the decoder, which refuses each for good: from here on
    /// sampleWithAlignment fails (as a failed sampling would) for a grid it already sampled, and
    /// for one whose format information reads in neither orientation, found from those few
    /// modules before the rest is sampled.
    void sampleOnlyDecodableGrids() { onlyDecodableGrids_ = true; }
    /// Samples a `dimension`-module grid through `transform` (module coordinates to the image),
    /// with the same format-information gate as sampleWithAlignment; `points` go to the result.
    std::optional<Common::DetectorResult> sampleThrough(const Common::PerspectiveTransform& transform, int dimension,
                                                        ResultPoints points) const;
    std::optional<AlignmentPattern> findAlignmentInRegion(float overallEstModuleSize, int estAlignmentX,
                                                          int estAlignmentY, float allowanceFactor) const;

private:
    float calculateModuleSizeOneWay(const ResultPoint& pattern, const ResultPoint& otherPattern) const;
    float sizeOfBlackWhiteBlackRunBothWays(int fromX, int fromY, int toX, int toY) const;
    float sizeOfBlackWhiteBlackRun(int fromX, int fromY, int toX, int toY) const;

    // The inputs of one grid sampling: finder centres, alignment point, dimension.
    struct GridKey {
        std::array<float, 8> points;
        bool hasAlignment;
        int dimension;
        bool operator==(const GridKey&) const = default;
    };
    bool alreadySampled(const FinderPatternInfo& info, int dimension, const std::optional<ResultPoint>& alignmentPoint);
    std::optional<Common::BitMatrix> sampleIfFormatReadable(const Common::PerspectiveTransform& transform,
                                                            int dimension) const;

    const Common::BitMatrix* image_; // never null
    ResultPointCallback resultPointCallback_;
    std::vector<FinderPattern> lastCandidates_;
    bool lastScanStoppedEarly_ = false;
    bool onlyDecodableGrids_ = false;
    std::vector<GridKey> sampledGrids_;
};

} // namespace Barvik::QrCode::Internal
