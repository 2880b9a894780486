#pragma once
// One decoded RSS data character: its value and its share of the symbol checksum.

namespace Barvik::OneD::RSS {

struct DataCharacter {
    int Value = 0;
    int ChecksumPortion = 0;

    bool operator==(const DataCharacter&) const = default;
    int hashCode() const { return Value ^ ChecksumPortion; }
};

} // namespace Barvik::OneD::RSS
