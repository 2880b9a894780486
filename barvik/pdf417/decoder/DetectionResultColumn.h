#pragma once
// The codewords of one symbol column, one slot per image row of the bounding box.

#include "barvik/pdf417/decoder/BoundingBox.h"
#include "barvik/pdf417/decoder/Codeword.h"

#include <optional>
#include <vector>

namespace Barvik::PDF417::Internal {

class DetectionResultColumn {
public:
    static constexpr int MAX_NEARBY_DISTANCE = 5;

    explicit DetectionResultColumn(const BoundingBox& box);
    virtual ~DetectionResultColumn() = default;

    const BoundingBox& Box() const { return box_; }
    std::vector<std::optional<Codeword>>& Codewords() { return codewords_; }
    const std::vector<std::optional<Codeword>>& Codewords() const { return codewords_; }

    /// The slot of an image row, or -1 outside the box.
    int imageRowToCodewordIndex(int imageRow) const;
    void setCodeword(int imageRow, const Codeword& codeword);
    std::optional<Codeword> getCodeword(int imageRow) const;
    /// The codeword at this row, else the nearest one up to 4 rows away (above before below).
    std::optional<Codeword> getCodewordNearby(int imageRow) const;

protected:
    BoundingBox box_;
    std::vector<std::optional<Codeword>> codewords_;
};

} // namespace Barvik::PDF417::Internal
