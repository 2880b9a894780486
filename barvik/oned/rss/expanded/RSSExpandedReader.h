#pragma once
// RSS Expanded (GS1 DataBar Expanded), single-row and stacked: up to 11 pairs of data characters
// around finders, the first character a checksum over the others. A row whose pairs fail the
// checksum is stored; the stored rows are then searched for a sequence of rows that together make
// a valid symbol: each row where a pair of its first pair's parity belongs, and every pair read
// alike on two rows (an assembly waiting only for that is kept until it comes). The data bits
// become a GS1 element string, whose fields are also given as an RSS_EXPANDED_EXTRA_METADATA record.

#include "barvik/oned/RunWindow.h"
#include "barvik/oned/rss/AbstractRSSReader.h"
#include "barvik/oned/rss/expanded/ExpandedPair.h"

#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace Barvik::OneD::RSS::Expanded {

class RSSExpandedReader : public AbstractRSSReader {
public:
    static constexpr int MAX_PAIRS = 11;
    /// More stored rows than this are forgotten rather than searched.
    static constexpr size_t MAX_STORED_ROWS = 25;

    RSSExpandedReader() { pairs_.reserve(MAX_PAIRS); }

    using OneDReader::decode;
    using OneDReader::decodeRow;
    /// Uses no settings.
    std::optional<Result> decodeRow(int rowNumber, const Common::BitArray& row, const DecodeSettings& settings) override;
    std::optional<Result> decodeRow(int rowNumber, const Common::BitArray& row, const RowRuns& runs,
                                    const DecodeSettings& settings) override;
    void reset() override;

    const std::vector<ExpandedPair>& Pairs() const { return pairs_; }
    const std::vector<ExpandedRow>& Rows() const { return rows_; }

    /// Whether the finder values of `pairs` begin one of the valid finder sequences.
    static bool isValidSequence(std::span<const ExpandedPair> pairs);
    /// Whether the finder values of `pairs` are the whole finder sequence of a symbol of that many
    /// pairs.
    static bool isCompleteSequence(std::span<const ExpandedPair> pairs);
    /// Whether the first pair's left character is the checksum of all the other characters.
    static bool checkChecksum(std::span<const ExpandedPair> pairs);
    /// The decoded symbol of a complete pair sequence, or nullopt when its data does not decode.
    static std::optional<Result> constructResult(std::span<const ExpandedPair> pairs);

private:
    /// Both row orientations of a stacked symbol's row (starting with an odd or an even pair).
    std::optional<Result> decodeRowPairs(int rowNumber, const Common::BitArray& row);
    bool decodeRow2pairs(int rowNumber, const Common::BitArray& row);
    std::optional<ExpandedPair> retrieveNextPair(const Common::BitArray& row, int rowNumber);
    /// With finderSlack_, finder windows are tested with a pixel of slack on the narrowest run.
    bool findNextPair(const Common::BitArray& row, int forcedOffset);
    std::optional<FinderPattern> parseFoundFinderPattern(const Common::BitArray& row, int rowNumber, bool oddPattern);
    std::optional<DataCharacter> decodeDataCharacter(const Common::BitArray& row, const FinderPattern& pattern,
                                                     bool isOddPattern, bool leftChar);
    bool adjustOddEvenCounts(int numModules);
    static int getNextSecondBar(const Common::BitArray& row, int initialPos);

    void storeRow(int rowNumber);
    /// Looks for a valid symbol among the stored rows, in row order and then in reverse; leaves it
    /// in pairs_.
    bool checkRows();
    /// Depth-first over the rows `order[start...]` appended to pairs_; with `requiredPosition`
    /// >= 0, only sequences containing that row are accepted.
    bool searchRows(std::span<const size_t> order, size_t start, int requiredPosition, bool haveRequired);

    /// After the search over stored rows found nothing: `rowPairs`, the pairs of the row just read,
    /// joined with stored rows that overlap them into a whole symbol, left in pairs_.
    bool joinOverlappingRows(const std::vector<ExpandedPair>& rowPairs, bool startsWithEvenPair);
    /// Pairs read on rows of the current image, identified by their characters and finder value.
    static uint64_t sightingKey(const ExpandedPair& pair);
    /// Notes the pairs of pairs_ as read on row `rowNumber`.
    void recordSightings(int rowNumber);
    /// Rows assembled into a stacked symbol are tried in many combinations, so misread rows pass
    /// the checksum by chance; a pair read alike on two different rows is no misreading. Whether
    /// every pair of `pairs` was.
    bool allPairsConfirmed(std::span<const ExpandedPair> pairs) const;
    /// Keeps pairs_, a valid assembly with a pair not yet confirmed, for when it is.
    void holdUntilConfirmed();
    /// Moves a held assembly whose pairs are all confirmed now to pairs_.
    bool takeConfirmedAssembly();
    static constexpr size_t MAX_HELD_ASSEMBLIES = 8;

    std::vector<ExpandedPair> pairs_;
    std::vector<ExpandedRow> rows_;
    PixelRange startEnd_{};
    // The runs of the row being decoded (runs_ when the caller measured none), for the finder search.
    RowRuns runs_;
    const RowRuns* rowRuns_ = nullptr;
    bool startFromEven_ = false;

    // The stored rows at the last search that found nothing: a search over the same rows is
    // skipped, and after one row was added only sequences containing it are tried.
    std::vector<unsigned> failedSearchSerials_;
    bool haveFailedSearch_ = false;
    unsigned nextSerial_ = 0;

    struct Sighting {
        int firstRow = 0;
        bool confirmed = false; ///< read on a second row
    };
    std::unordered_map<uint64_t, Sighting> sightings_;
    /// A pair was confirmed since the last search.
    bool confirmationsChanged_ = false;
    std::vector<std::vector<ExpandedPair>> heldAssemblies_;

    bool finderSlack_ = false;
    /// A window of the current row passed the finder test only with slack.
    bool finderSlackSeen_ = false;
};

} // namespace Barvik::OneD::RSS::Expanded
