// PDF417 error correction over GF(929) on arbitrary codeword sequences, with two oracles: a
// sequence reported as corrected must be a codeword (and one that is not must be left alone), and
// a codeword with at most k / 2 errors must come back intact.

#include "barvik/pdf417/decoder/ec/ErrorCorrection.h"
#include "barvik/pdf417/encoder/PDF417ErrorCorrection.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

using namespace Barvik::PDF417::Internal;

namespace {

bool isCodeword(const std::vector<int>& sequence, int level)
{
    const size_t k = static_cast<size_t>(2) << level;
    if (sequence.size() <= k)
        return true;
    const std::vector<int> data(sequence.begin(), sequence.end() - static_cast<std::ptrdiff_t>(k));
    return PDF417ErrorCorrection::generateErrorCorrection(data, level) ==
           std::vector<int>(sequence.end() - static_cast<std::ptrdiff_t>(k), sequence.end());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    // Byte 0: bit 0 round trip, bit 1 (without round trip) values beyond 928 too; byte 1: the
    // level; then values, two bytes each. Out-of-range values are refused at once, so they come
    // only when asked for: otherwise nearly every long sequence would hold one.
    const bool roundTrip = data[0] & 1;
    const unsigned valueRange = !roundTrip && (data[0] & 2) ? 1024 : 929;
    const int level = data[1] % 9;
    const int k = 2 << level;
    std::vector<int> sequence;
    for (size_t i = 2; i + 1 < size && sequence.size() < 1000; i += 2)
        sequence.push_back(static_cast<int>(static_cast<unsigned>(data[i] << 8 | data[i + 1]) % valueRange));

    const EC::ErrorCorrection corrector;
    int corrected = 0;
    if (!roundTrip) {
        // Corrected, it must be a codeword with no more changes than errors reported; not
        // corrected, it must be as it was.
        const bool valid = sequence.size() <= 928 && sequence.size() > static_cast<size_t>(k);
        const std::vector<int> received = sequence;
        if (!corrector.decode(sequence, k, {}, corrected)) {
            if (sequence != received)
                std::abort();
            return 0;
        }
        int changed = 0;
        for (size_t i = 0; i < sequence.size(); ++i)
            changed += sequence[i] != received[i];
        if (changed > corrected || (valid && !isCodeword(sequence, level)))
            std::abort();
        return 0;
    }

    // The first values are data, then positions and values of errors within the capacity.
    const size_t dataLength = std::min<size_t>(sequence.size() / 2 + 1, 928 - static_cast<size_t>(k));
    if (dataLength < 1)
        return 0;
    std::vector<int> codeword(sequence.begin(), sequence.begin() + static_cast<std::ptrdiff_t>(std::min(dataLength, sequence.size())));
    const std::vector<int> ec = PDF417ErrorCorrection::generateErrorCorrection(codeword, level);
    codeword.insert(codeword.end(), ec.begin(), ec.end());
    std::vector<int> received = codeword;
    std::set<size_t> damaged;
    for (size_t i = dataLength; i + 1 < sequence.size() && static_cast<int>(damaged.size()) < k / 2; i += 2) {
        const size_t position = static_cast<size_t>(sequence[i]) % received.size();
        if (!damaged.insert(position).second)
            continue;
        received[position] = (received[position] + 1 + sequence[i + 1] % 928) % 929;
    }
    if (!corrector.decode(received, k, {}, corrected) || received != codeword ||
        corrected != static_cast<int>(damaged.size()))
        std::abort();
    return 0;
}
