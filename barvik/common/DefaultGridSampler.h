/*
 * Declares the sampler that overrides both abstract sampleGrid forms. The using-declaration keeps
 * GridSampler's other sampleGrid overloads visible, because declaring sampleGrid here would
 * otherwise hide them.
 */
#pragma once
// The standard grid sampler: one nearest-pixel read per module centre.

#include "barvik/common/GridSampler.h"

namespace Barvik::Common {

class DefaultGridSampler final : public GridSampler {
public:
    using GridSampler::sampleGrid;

    std::optional<BitMatrix> sampleGrid(const BitMatrix& image, int dimensionX, int dimensionY, float p1ToX,
                                        float p1ToY, float p2ToX, float p2ToY, float p3ToX, float p3ToY, float p4ToX,
                                        float p4ToY, float p1FromX, float p1FromY, float p2FromX, float p2FromY,
                                        float p3FromX, float p3FromY, float p4FromX, float p4FromY) const override;
    // Gives nullopt for a side below 1, a grid above BitMatrix::MAX_BITS, or any centre mapped off
    // the image.
    std::optional<BitMatrix> sampleGrid(const BitMatrix& image, int dimensionX, int dimensionY,
                                        const PerspectiveTransform& transform) const override;
};

} // namespace Barvik::Common
