// Reed-Solomon decoding of arbitrary blocks in every field, with two oracles: a block reported as
// corrected must be a codeword, and a codeword with at most twoS / 2 errors must come back intact.

#include "barvik/common/reed_solomon/GenericGF.h"
#include "barvik/common/reed_solomon/ReedSolomonDecoder.h"
#include "barvik/common/reed_solomon/ReedSolomonEncoder.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

using namespace Barvik::Common::ReedSolomon;

namespace {

const GenericGF& pickField(uint8_t selector)
{
    static const std::array<const GenericGF*, 6> FIELDS{
        &GenericGF::QR_CODE_FIELD_256(), &GenericGF::DATA_MATRIX_FIELD_256(), &GenericGF::AZTEC_DATA_12(),
        &GenericGF::AZTEC_DATA_10(),     &GenericGF::AZTEC_DATA_6(),          &GenericGF::AZTEC_PARAM()};
    return *FIELDS[selector % FIELDS.size()];
}

bool isCodeword(const GenericGF& field, const std::vector<int>& block, int twoS)
{
    if (twoS == 0 || static_cast<size_t>(twoS) >= block.size())
        return true; // nothing the encoder could reproduce
    std::vector<int> reencoded = block;
    ReedSolomonEncoder(field).encode(reencoded, twoS);
    return reencoded == block;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    const uint8_t mode = data[0];
    const GenericGF& field = pickField(data[1] >> 1);
    const int twoS = data[2];
    data += 3;
    size -= 3;

    // Symbols: one byte each for small fields, two for the larger ones; values may exceed the field.
    const bool wide = field.Size() > 256;
    std::vector<int> block;
    for (size_t i = 0; i + (wide ? 1 : 0) < size && block.size() < 600; i += wide ? 2 : 1)
        block.push_back(wide ? (data[i] << 8 | data[i + 1]) : data[i]);

    const ReedSolomonDecoder decoder(field);
    if ((mode & 1) == 0) {
        // Raw block: anything goes, but "true" must mean a consistent block.
        const std::vector<int> original = block;
        const bool inField = std::all_of(block.begin(), block.end(), [&](int s) { return s < field.Size(); });
        if (decoder.decode(block, twoS) && inField && twoS < field.Size() &&
            block.size() < static_cast<size_t>(field.Size()) && !isCodeword(field, block, twoS))
            std::abort();
        return 0;
    }

    // Round trip: the input's data symbols are encoded, then damaged at positions and values taken
    // from the input, within the correction capacity.
    const int ecCount = std::max(2, twoS % 32) & ~1;
    const size_t length = std::min(block.size(), static_cast<size_t>(field.Size() - 1));
    if (length <= static_cast<size_t>(ecCount) + 1)
        return 0;
    std::vector<int> codeword(length);
    for (size_t i = 0; i < length; ++i)
        codeword[i] = block[i] & (field.Size() - 1);
    ReedSolomonEncoder(field).encode(codeword, ecCount);
    std::vector<int> received = codeword;
    std::set<size_t> damaged;
    for (size_t i = 0; i + 1 < block.size() && static_cast<int>(damaged.size()) < ecCount / 2; i += 2) {
        const size_t position = static_cast<size_t>(block[i]) % length;
        const int error = block[i + 1] & (field.Size() - 1);
        if (error != 0 && damaged.insert(position).second)
            received[position] ^= error;
    }
    if (!decoder.decode(received, ecCount) || received != codeword)
        std::abort();
    return 0;
}
