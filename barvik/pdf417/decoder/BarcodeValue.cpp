/*
 * Collects votes for one codeword position in a vector of (value, count) pairs searched linearly.
 * getValue returns every value tied for the most votes, and getConfidence returns one value's
 * count.
 */
#include "barvik/pdf417/decoder/BarcodeValue.h"

#include <algorithm>

namespace Barvik::PDF417::Internal {

void BarcodeValue::setValue(int value)
{
    const auto found = std::find_if(values_.begin(), values_.end(), [value](const auto& entry) { return entry.first == value; });
    // A new value is appended with one vote, which keeps the first-recorded order that getValue
    // uses for ties.
    if (found == values_.end())
        values_.emplace_back(value, 1);
    else
        ++found->second;
}

std::vector<int> BarcodeValue::getValue() const
{
    // Starting at -1 makes the first entry a leader. Votes (7,2), (3,2), (9,1) give [7, 3]: 3 ties
    // and is appended, and 9 is lower.
    int maxConfidence = -1;
    std::vector<int> result;
    for (const auto& [value, votes] : values_) {
        if (votes > maxConfidence) {
            maxConfidence = votes;
            result.clear();
            result.push_back(value);
        } else if (votes == maxConfidence) {
            result.push_back(value);
        }
    }
    return result;
}

int BarcodeValue::getConfidence(int value) const
{
    const auto found = std::find_if(values_.begin(), values_.end(), [value](const auto& entry) { return entry.first == value; });
    // A value that never got a vote has confidence 0.
    return found == values_.end() ? 0 : found->second;
}

} // namespace Barvik::PDF417::Internal
