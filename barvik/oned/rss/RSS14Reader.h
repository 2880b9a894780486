#pragma once
// RSS-14 (GS1 DataBar omnidirectional and truncated): a 14-digit item number carried by a left and
// a right half, each an outside character, a finder and an inside character. Halves are collected
// row by row (the right one in the mirrored row) and a result is made from a left and a right half
// that were each seen three times and agree on the checksum. The halves persist until reset().

#include "barvik/oned/rss/AbstractRSSReader.h"
#include "barvik/oned/RunWindow.h"
#include "barvik/oned/rss/Pair.h"

#include <optional>
#include <vector>

namespace Barvik::OneD::RSS {

class RSS14Reader : public AbstractRSSReader {
public:
    RSS14Reader() = default;

    using OneDReader::decode;
    using OneDReader::decodeRow;
    /// Reports the centre of each finder found to the settings' result-point callback.
    std::optional<Result> decodeRow(int rowNumber, const Common::BitArray& row, const DecodeSettings& settings) override;
    std::optional<Result> decodeRow(int rowNumber, const Common::BitArray& row, const RowRuns& runs,
                                    const DecodeSettings& settings) override;
    void reset() override;

    const std::vector<Pair>& PossibleLeftPairs() const { return possibleLeftPairs_; }
    const std::vector<Pair>& PossibleRightPairs() const { return possibleRightPairs_; }

    /// The 14-digit result of two halves, or nullopt when their value leaves 13 digits.
    static std::optional<Result> constructResult(const Pair& leftPair, const Pair& rightPair);
    static bool checkChecksum(const Pair& leftPair, const Pair& rightPair);

private:
    /// The half found with the finder test, else, where a window failed that test by its narrowest
    /// run only, the half found with a pixel of slack there.
    /// `runs` are those of `row`.
    std::optional<Pair> decodePair(const Common::BitArray& row, const RowRuns& runs, bool right, int rowNumber,
                                   const DecodeSettings& settings);
    std::optional<Pair> decodePairWith(const Common::BitArray& row, const RowRuns& runs, bool right, int rowNumber,
                                       const DecodeSettings& settings, bool finderSlack);
    std::optional<Pair> decodePairAt(const Common::BitArray& row, bool right, int rowNumber, const PixelRange& startEnd,
                                     const DecodeSettings& settings);
    /// The first finder-like window of four runs at or after `rowOffset`.
    std::optional<PixelRange> findFinderPattern(const Common::BitArray& row, const RowRuns& runs,
                                                bool rightFinderPattern, int rowOffset, bool finderSlack);
    /// Finder-like windows tried per row half; bounds the cost of rows full of text or clutter.
    static constexpr int MAX_FINDER_TRIES = 16;
    std::optional<FinderPattern> parseFoundFinderPattern(const Common::BitArray& row, int rowNumber, bool right,
                                                         const PixelRange& startEnd);
    std::optional<DataCharacter> decodeDataCharacter(const Common::BitArray& row, const FinderPattern& pattern,
                                                     bool outsideChar);
    bool adjustOddEvenCounts(bool outsideChar, int numModules);
    static void addOrTally(std::vector<Pair>& possiblePairs, const std::optional<Pair>& pair);

    std::vector<Pair> possibleLeftPairs_;
    std::vector<Pair> possibleRightPairs_;
    Common::BitArray reversedRow_;
    RowRuns runs_;
    RowRuns reversedRuns_;
    /// A window of the last search passed the finder test only with slack.
    bool finderSlackSeen_ = false;
};

} // namespace Barvik::OneD::RSS
