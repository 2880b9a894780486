#pragma once
// Reads an image at the centre of every module of a symbol through a perspective transform.

#include "barvik/common/BitMatrix.h"
#include "barvik/common/PerspectiveTransform.h"

#include <memory>
#include <optional>
#include <span>

namespace Barvik::Common {

/// The sampler in use is one process-wide object (Instance()); it starts as a DefaultGridSampler.
/// Samplers are stateless, so threads may sample through the same instance at once.
class GridSampler {
public:
    virtual ~GridSampler() = default;

    /// The sampler in use.
    static const GridSampler& Instance();
    /// Replaces the sampler in use; nullptr throws ArgumentException. Earlier samplers are kept
    /// alive until the process ends, so a reference taken from Instance() never dangles.
    static void setGridSampler(std::unique_ptr<GridSampler> newGridSampler);

    /// Samples a dimensionX x dimensionY grid whose module-grid points pN{To} correspond to the
    /// image points pN{From}. No matrix when a dimension is below 1 or a sample point falls
    /// outside the image.
    virtual std::optional<BitMatrix> sampleGrid(const BitMatrix& image, int dimensionX, int dimensionY, float p1ToX,
                                                float p1ToY, float p2ToX, float p2ToY, float p3ToX, float p3ToY,
                                                float p4ToX, float p4ToY, float p1FromX, float p1FromY,
                                                float p2FromX, float p2FromY, float p3FromX, float p3FromY,
                                                float p4FromX, float p4FromY) const = 0;
    /// Samples through `transform` (module-grid points to image points). The base class throws
    /// NotSupportedException.
    virtual std::optional<BitMatrix> sampleGrid(const BitMatrix& image, int dimensionX, int dimensionY,
                                                const PerspectiveTransform& transform) const;

    /// Checks the leading and trailing runs of (x, y) pairs in `points` against the image: a
    /// point within one pixel outside is pulled onto the border (written back), one further out
    /// (or not a finite number) makes the row unusable (false). Inner points are left to the
    /// sampler's own per-point check.
    static bool checkAndNudgePoints(const BitMatrix& image, std::span<float> points);

protected:
    GridSampler() = default;
};

} // namespace Barvik::Common
