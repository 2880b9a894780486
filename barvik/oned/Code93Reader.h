#pragma once
// Code 93: 48 characters of 9 modules (three bars, three spaces), two modulo-47 check characters
// and full-ASCII pairs introduced by four shift characters.

#include "barvik/oned/OneDReader.h"
#include "barvik/oned/RunWindow.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace Barvik::OneD {

class Code93Reader : public OneDReader {
public:
    /// "a", "b", "c" and "d" stand for the shift characters ($), (%), (/) and (+); "*" is start/stop.
    static constexpr std::string_view ALPHABET_STRING = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%abcd*";
    /// Nine-module patterns in ALPHABET_STRING order, bit 8 the first module, 1 = bar.
    static constexpr std::array<int, 48> CHARACTER_ENCODINGS = {
        0x114, 0x148, 0x144, 0x142, 0x128, 0x124, 0x122, 0x150, 0x112, 0x10A, // 0-9
        0x1A8, 0x1A4, 0x1A2, 0x194, 0x192, 0x18A, 0x168, 0x164, 0x162, 0x134, // A-J
        0x11A, 0x158, 0x14C, 0x146, 0x12C, 0x116, 0x1B4, 0x1B2, 0x1AC, 0x1A6, // K-T
        0x196, 0x19A, 0x16C, 0x166, 0x136, 0x13A,                             // U-Z
        0x12E, 0x1D4, 0x1D2, 0x1CA, 0x16E, 0x176, 0x1AE,                      // - . space $ / + %
        0x126, 0x1DA, 0x1D6, 0x132, 0x15E,                                    // ($) (%) (/) (+) *
    };
    static constexpr int ASTERISK_INDEX = 47;
    static constexpr int ASTERISK_ENCODING = CHARACTER_ENCODINGS[ASTERISK_INDEX];

    Code93Reader() = default;

    using OneDReader::decode;
    /// One Code 93 symbol read left to right, check characters verified and removed, full-ASCII
    /// pairs decoded. Hint: NEED_RESULT_POINT_CALLBACK.
    using OneDReader::decodeRow;
    std::optional<Result> decodeRow(int rowNumber, const Common::BitArray& row, const DecodeSettings& settings) override;
    std::optional<Result> decodeRow(int rowNumber, const Common::BitArray& row, const RowRuns& runs,
                                    const DecodeSettings& settings) override;

    /// The nine-module pattern of six runs (each rounded to 1-4 modules), or -1.
    static int toPattern(std::span<const int> counters);
    /// Full-ASCII decoding of the shift pairs; nullopt when a pair is invalid or a shift comes last.
    static std::optional<std::string> decodeExtended(std::string_view encoded);
    /// Both modulo-47 check characters (the last two characters) are right.
    static bool checkChecksums(std::string_view result);

private:
    /// The first start/stop character at or after `rowOffset`; with `byEdges` also one that only its
    /// edge-to-edge widths show.
    std::optional<PixelRange> findAsteriskPattern(const Common::BitArray& row, const RowRuns& runs, int rowOffset,
                                                  bool byEdges);
    std::optional<Result> decodeFrom(const PixelRange& start, int rowNumber, const Common::BitArray& row,
                                     const DecodeSettings& settings, bool byEdges);
    /// Start characters tried per row; bounds the cost of rows full of text or clutter.
    static constexpr int MAX_START_TRIES = 8;
    /// Quiet zone in modules the edge-to-edge pass asks for on either side.
    static constexpr int EDGE_PASS_QUIET_ZONE = 5;
    /// That quiet zone in pixels, for a start character between the two positions.
    static int edgePassQuietZone(int asteriskStart, int asteriskEnd);
    static bool patternToChar(int pattern, char& c);
    static bool checkOneChecksum(std::string_view result, int checkPosition, int weightMax);

    std::string decodeRowResult_;
    std::array<int, 6> counters_{};
    RowRuns runs_;
};

} // namespace Barvik::OneD
