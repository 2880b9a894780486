#pragma once
// Bytes to the shortest Aztec bit stream over the five character modes and binary shift.

#include "barvik/common/BitArray.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Barvik::Aztec::Internal {

/// Searches the encodings of a text as a set of partial encodings (states) that grows one
/// character (or one two-character pair) at a time, keeping only those no other state beats.
/// Tokens, the pieces of an encoding, live in one arena per encode() call and point back to
/// their predecessor by index, so long texts are neither copied per state nor torn down
/// recursively.
class HighLevelEncoder final {
public:
    static constexpr int MODE_UPPER = 0;
    static constexpr int MODE_LOWER = 1;
    static constexpr int MODE_DIGIT = 2;
    static constexpr int MODE_MIXED = 3;
    static constexpr int MODE_PUNCT = 4;

    /// The most bytes any text can have that fits a symbol: 32 full-range layers hold 19,968
    /// bits, and no byte costs less than 2.5 bits (". " in punctuation mode).
    static constexpr int MAX_TEXT_LENGTH = 7987;

    /// `text` is only viewed; it must outlive the encoder.
    explicit HighLevelEncoder(std::span<const uint8_t> text) : text_(text) {}

    /// The encoding in its fewest bits. Throws ArgumentException "Data too large for an Aztec
    /// code" for texts longer than MAX_TEXT_LENGTH.
    Common::BitArray encode();

    /// One partial encoding: its mode, last token, the length of a binary-shift run still open
    /// and the bits it costs so far (the open run included).
    struct State {
        int mode = MODE_UPPER;
        int token = -1; // index into the arena, -1 for none
        int binaryShiftByteCount = 0;
        int bitCount = 0;
    };

    /// "<mode name> bits=<bitCount> bytes=<binaryShiftByteCount>", for diagnostics.
    static std::string toString(const State& state);

private:
    struct Token {
        int previous; // -1 for the first token
        bool binaryShift;
        int value;    // the code (simple) or the first byte's index (binary shift)
        int bitCount; // the code's width (simple) or the byte count (binary shift)
    };

    int addToken(int previous, bool binaryShift, int value, int bitCount);
    State latchAndAppend(const State& state, int mode, int value);
    State shiftAndAppend(const State& state, int mode, int value);
    State addBinaryShiftChar(const State& state, int index);
    State endBinaryShift(const State& state, int index);
    static bool isBetterThanOrEqualTo(const State& state, const State& other);

    void updateStateForChar(const State& state, int index, std::vector<State>& result);
    void updateStateForPair(const State& state, int index, int pairCode, std::vector<State>& result);
    static std::vector<State> simplifyStates(const std::vector<State>& states);
    Common::BitArray toBitArray(const State& state);

    std::span<const uint8_t> text_;
    std::vector<Token> tokens_;
};

} // namespace Barvik::Aztec::Internal
