#pragma once
// A finished Aztec symbol: its modules and the parameters they were laid out with.

#include "barvik/common/BitMatrix.h"

#include <optional>
#include <utility>

namespace Barvik::Aztec::Internal {

class AztecCode final {
public:
    /// Compact (1-4 layers) or full-range.
    bool isCompact() const { return compact_; }
    void setCompact(bool compact) { compact_ = compact; }
    /// Side of the matrix in modules.
    int Size() const { return size_; }
    void setSize(int size) { size_ = size; }
    int Layers() const { return layers_; }
    void setLayers(int layers) { layers_ = layers; }
    /// Number of data code words.
    int CodeWords() const { return codeWords_; }
    void setCodeWords(int codeWords) { codeWords_ = codeWords; }
    /// The modules, one bit each, without quiet zone; absent until set.
    const std::optional<Common::BitMatrix>& Matrix() const { return matrix_; }
    void setMatrix(Common::BitMatrix matrix) { matrix_ = std::move(matrix); }

private:
    bool compact_ = false;
    int size_ = 0;
    int layers_ = 0;
    int codeWords_ = 0;
    std::optional<Common::BitMatrix> matrix_;
};

} // namespace Barvik::Aztec::Internal
