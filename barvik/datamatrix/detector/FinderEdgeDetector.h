#pragma once
// A second way to find Data Matrix symbols, for images where the outline search from fixed
// starting points finds none: every sizeable dark patch is checked for solid finder edges
// (FinderEdges), and the grid is sampled for each symbol size near the counted one. Finds
// symbols anywhere in the image, tilted, on a busy background, or several of them.

#include "barvik/common/BitMatrix.h"
#include "barvik/common/DetectorResult.h"
#include "barvik/datamatrix/detector/DarkComponents.h"
#include "barvik/datamatrix/detector/NoiseCells.h"

#include <functional>

namespace Barvik::Datamatrix::Internal {

struct FinderEdgeSearch {
    /// Patches looked at, at most.
    int maxPatches = 16;
    /// Outlines with solid finder edges, and (after those of every patch) with ragged ones.
    bool solidEdges = true;
    bool raggedEdges = false;
    /// Leave cells of pixel noise out of the patches.
    bool skipNoise = false;
};

/// Buffers a reader keeps between searches.
struct FinderEdgeScratch {
    DarkComponentScratch components;
    NoiseCells noise;
};

/// Hands each sampled grid (borders included, finder edges left and bottom) with its corner
/// points to `accept`, the likeliest patches and sizes first, until `accept` returns true (then
/// true) or the candidates run out (false).
bool searchByFinderEdges(const Common::BitMatrix& image, const FinderEdgeSearch& search, FinderEdgeScratch& scratch,
                         const std::function<bool(const Common::DetectorResult&)>& accept);

/// The solid-edge search of at most `maxPatches` patches, with buffers of its own.
bool searchByFinderEdges(const Common::BitMatrix& image, int maxPatches,
                         const std::function<bool(const Common::DetectorResult&)>& accept);

} // namespace Barvik::Datamatrix::Internal
