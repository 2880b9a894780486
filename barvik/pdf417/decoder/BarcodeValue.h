#pragma once
// Votes for the value of one codeword position.

#include <utility>
#include <vector>

namespace Barvik::PDF417::Internal {

class BarcodeValue {
public:
    /// Adds one vote for `value`.
    void setValue(int value);
    /// The values with the most votes, in the order first recorded; empty without votes.
    std::vector<int> getValue() const;
    int getConfidence(int value) const;

private:
    // (value, votes) in the order first recorded; a handful of entries at most.
    std::vector<std::pair<int, int>> values_;
};

} // namespace Barvik::PDF417::Internal
