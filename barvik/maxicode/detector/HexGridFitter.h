#pragma once
// Fits the hexagonal module grid of a MaxiCode symbol around a bull's-eye found in a photograph,
// and samples the 30 x 33 modules from the grey image.
//
// The bull's-eye is a circle on the symbol, so its image (an ellipse, measured on rays from the
// centre) fixes the symbol's scale and tilt up to a rotation; the orientation modules around the
// bull's-eye fix that rotation. A search over the four corner positions then maximises the
// contrast of the samples at the module centres, which also absorbs moderate perspective; a
// stronger slant is fitted again from the centre outwards (refitProjective).

#include "barvik/common/BitMatrix.h"
#include "barvik/common/PerspectiveTransform.h"
#include "barvik/maxicode/detector/BullseyeFinder.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace Barvik::Maxicode::Internal {

/// A grey image, 0 black to 255 white, row-major.
struct GreyImage {
    std::span<const uint8_t> pixels;
    int width = 0;
    int height = 0;
};

/// One fitted symbol: where its corners lie in the image (top-left, top-right, bottom-right,
/// bottom-left of the module grid's outline, in the symbol's reading orientation).
struct FittedGrid {
    std::array<float, 8> corners{};
};

class HexGridFitter final {
public:
    HexGridFitter(GreyImage grey, const Common::BitMatrix& blackMatrix);

    /// Grid fits around the candidate, the most likely first (at most `maxFits`); empty when the
    /// bull's-eye does not measure up.
    std::vector<FittedGrid> fit(const BullseyeCandidate& candidate, int maxFits) const;

    /// A grid fitted again for a symbol seen at a slant, where the fit above keeps too close to an
    /// affine map: the homography is grown out from the bull's-eye, fitted to the modules within a
    /// widening radius. Nullopt when the grid leaves the image.
    std::optional<FittedGrid> refitProjective(const FittedGrid& grid) const;

    /// The modules of a fitted grid, thresholded at the mean of all samples (`localThreshold`:
    /// at the mean of the surrounding modules, for uneven lighting); nullopt when the grid
    /// leaves the image.
    std::optional<Common::BitMatrix> sample(const FittedGrid& grid, bool localThreshold) const;

private:
    struct Ellipse {
        float centreX;
        float centreY;
        std::array<float, 4> linear; // row-major 2 x 2: unit circle (one module pitch) to image
    };
    std::optional<Ellipse> measureBullseye(const BullseyeCandidate& candidate) const;
    /// Mean distance of the module samples from their mean; -1 when a module is outside the image.
    float contrast(const std::array<float, 8>& corners, std::vector<float>& points) const;
    void refine(std::array<float, 8>& corners, float pitch) const;
    bool samplePoints(const std::array<float, 8>& corners, std::vector<float>& points) const;
    /// The mean distance of the samples from their mean at the modules `selected` (indices into the
    /// module list) mapped by `transform`; -1 when one is outside the image.
    float contrastOf(const Common::PerspectiveTransform& transform, const std::vector<size_t>& selected, float margin,
                     std::vector<float>& points) const;

    GreyImage grey_;
    const Common::BitMatrix& blackMatrix_;
};

} // namespace Barvik::Maxicode::Internal
