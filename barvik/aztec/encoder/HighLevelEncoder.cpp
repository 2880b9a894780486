/*
 * Turns a byte text into the shortest Aztec bit stream this search finds. encode() advances a set
 * of States one byte, or one two-byte punctuation pair, at a time. updateStateForChar and
 * updateStateForPair branch each state into latches, shifts and binary-shift extensions, and
 * simplifyStates drops every state that another state matches or beats. Each step appends Tokens
 * to the shared tokens_ arena, whose entries link back by index, so a State stays four ints and
 * states share their common prefixes. When the text is consumed, toBitArray walks the cheapest
 * state's token chain backwards and emits it oldest first.
 */
#include "barvik/aztec/encoder/HighLevelEncoder.h"

#include "barvik/core/Exceptions.h"

#include <algorithm>
#include <array>
#include <optional>

namespace Barvik::Aztec::Internal {
namespace {

// Indexed by the MODE_* value; used only by toString.
constexpr std::array<std::string_view, 5> MODE_NAMES{"UPPER", "LOWER", "DIGIT", "MIXED", "PUNCT"};

// (number of bits << 16) | bits of the code words that latch from the row's mode to the column's.
constexpr int latch(int bitCount, int bits) { return (bitCount << 16) | bits; }
// Entries with more than 5 bits are codes joined end to end, e.g. UPPER to PUNCT is 29 then 30,
// which goes through MIXED (UPPER to MIXED is 29, MIXED to PUNCT is 30), packed as (10 << 16) |
// 958; the diagonal is 0 because latchAndAppend never latches to its own mode.
constexpr std::array<std::array<int, 5>, 5> LATCH_TABLE{{
    //  UPPER                          LOWER                        DIGIT                        MIXED                        PUNCT
    {0, latch(5, 28), latch(5, 30), latch(5, 29), latch(10, (29 << 5) | 30)},                               // UPPER
    {latch(9, (30 << 4) | 14), 0, latch(5, 30), latch(5, 29), latch(10, (29 << 5) | 30)},                  // LOWER
    {latch(4, 14), latch(9, (14 << 5) | 28), 0, latch(9, (14 << 5) | 29), latch(14, (14 << 10) | (29 << 5) | 30)}, // DIGIT
    {latch(5, 29), latch(5, 28), latch(10, (29 << 5) | 30), 0, latch(5, 30)},                               // MIXED
    {latch(5, 31), latch(10, (31 << 5) | 28), latch(10, (31 << 5) | 30), latch(10, (31 << 5) | 29), 0},    // PUNCT
}};

// The code of the one-character shift from the row's mode to the column's, -1 for none.
constexpr std::array<std::array<int, 6>, 6> SHIFT_TABLE{{
    {-1, -1, -1, -1, 0, -1},  // UPPER
    {28, -1, -1, -1, 0, -1},  // LOWER
    {15, -1, -1, -1, 0, -1},  // DIGIT
    {-1, -1, -1, -1, 0, -1},  // MIXED
    {-1, -1, -1, -1, -1, -1}, // PUNCT
    {-1, -1, -1, -1, -1, -1},
}};

// A byte's position in this list is its mixed-mode code, so byte 32 (space) gets code 1 and byte
// 127 gets 27.
constexpr std::array<uint8_t, 28> MIXED_CHARS{0,  32, 1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                              13, 27, 28, 29, 30, 31, 64, 92, 94, 95, 96, 124, 126, 127};
// A byte's position is its punctuation code; slots 2-5 hold 0 because those codes are the two-byte
// pairs returned by pairCodeAt, and CR (13) takes code 1.
constexpr std::array<uint8_t, 31> PUNCT_CHARS{0,  13, 0,  0,  0,  0,  33, 34, 35, 36, 37, 38, 39, 40, 41, 42,
                                              43, 44, 45, 46, 47, 58, 59, 60, 61, 62, 63, 91, 93, 123, 125};

// The code of each byte in each mode, 0 where the byte is not in the mode.
constexpr std::array<std::array<int, 256>, 5> CHAR_MAP = [] {
    // Value-initialised, so every byte not set below keeps code 0, which every lookup treats as
    // "not in this mode".
    std::array<std::array<int, 256>, 5> map{};
    map[HighLevelEncoder::MODE_UPPER][' '] = 1;
    // 'A' becomes 2 and 'Z' becomes 27, leaving 1 for space; lower case is laid out the same way.
    for (int c = 'A'; c <= 'Z'; ++c)
        map[HighLevelEncoder::MODE_UPPER][static_cast<size_t>(c)] = c - 'A' + 2;
    map[HighLevelEncoder::MODE_LOWER][' '] = 1;
    for (int c = 'a'; c <= 'z'; ++c)
        map[HighLevelEncoder::MODE_LOWER][static_cast<size_t>(c)] = c - 'a' + 2;
    map[HighLevelEncoder::MODE_DIGIT][' '] = 1;
    for (int c = '0'; c <= '9'; ++c)
        map[HighLevelEncoder::MODE_DIGIT][static_cast<size_t>(c)] = c - '0' + 2;
    // These two codes are reused by updateStateForPair, which computes 16 - pairCode: 16 - 3 = 13
    // for ". " and 16 - 4 = 12 for ", ".
    map[HighLevelEncoder::MODE_DIGIT][','] = 12;
    map[HighLevelEncoder::MODE_DIGIT]['.'] = 13;
    for (size_t i = 0; i < MIXED_CHARS.size(); ++i)
        map[HighLevelEncoder::MODE_MIXED][MIXED_CHARS[i]] = static_cast<int>(i);
    // Skipping the zero placeholders keeps byte 0 absent from punctuation mode rather than giving
    // it the index of the last placeholder.
    for (size_t i = 0; i < PUNCT_CHARS.size(); ++i) {
        if (PUNCT_CHARS[i] > 0)
            map[HighLevelEncoder::MODE_PUNCT][PUNCT_CHARS[i]] = static_cast<int>(i);
    }
    return map;
}();

// Written in 5 bits before each run header in toBitArray.
constexpr int BINARY_SHIFT_CODE = 31;
// A binary-shift run holds at most 2047 + 31 bytes.
constexpr int MAX_BINARY_SHIFT_RUN = 2078;

// Returns the punctuation code of a two-byte pair starting at index, or 0 when there is none.
int pairCodeAt(std::span<const uint8_t> text, size_t index)
{
    // At the last byte there is no successor; 0 matches no pair case, so the byte is coded alone.
    const uint8_t next = index + 1 < text.size() ? text[index + 1] : 0;
    switch (text[index]) {
    case '\r': return next == '\n' ? 2 : 0;
    case '.': return next == ' ' ? 3 : 0;
    case ',': return next == ' ' ? 4 : 0;
    case ':': return next == ' ' ? 5 : 0;
    default: return 0;
    }
}

} // namespace

std::string HighLevelEncoder::toString(const State& state)
{
    return std::string(MODE_NAMES[static_cast<size_t>(state.mode)]) + " bits=" + std::to_string(state.bitCount) +
           " bytes=" + std::to_string(state.binaryShiftByteCount);
}

// Tokens are only ever appended during one encode() call, so an index returned here stays valid
// for every state that refers to it.
int HighLevelEncoder::addToken(int previous, bool binaryShift, int value, int bitCount)
{
    tokens_.push_back({previous, binaryShift, value, bitCount});
    return static_cast<int>(tokens_.size()) - 1;
}

// The caller must pass a state with no open binary-shift run, because the result resets the run
// length to 0; the callers here pass the output of endBinaryShift. Example: from UPPER, digit '5'
// costs a 5-bit latch plus a 4-bit code, so 9 bits.
HighLevelEncoder::State HighLevelEncoder::latchAndAppend(const State& state, int mode, int value)
{
    int bitCount = state.bitCount;
    int token = state.token;
    if (mode != state.mode) {
        const int latchCode = LATCH_TABLE[static_cast<size_t>(state.mode)][static_cast<size_t>(mode)];
        token = addToken(token, false, latchCode & 0xFFFF, latchCode >> 16);
        bitCount += latchCode >> 16;
    }
    // Digit mode is the only one whose codes are 4 bits wide.
    const int latchModeBitCount = mode == MODE_DIGIT ? 4 : 5;
    token = addToken(token, false, value, latchModeBitCount);
    return {mode, token, 0, bitCount + latchModeBitCount};
}

// The state keeps its mode, since a shift affects only the one character that follows it.
HighLevelEncoder::State HighLevelEncoder::shiftAndAppend(const State& state, int mode, int value)
{
    // The shift code is as wide as the current mode's codes; the shifted character is always 5
    // bits because SHIFT_TABLE only shifts into UPPER or PUNCT. Example: a shift from DIGIT costs
    // 4 + 5 = 9 bits.
    const int thisModeBitCount = state.mode == MODE_DIGIT ? 4 : 5;
    int token = addToken(state.token, false,
                         SHIFT_TABLE[static_cast<size_t>(state.mode)][static_cast<size_t>(mode)], thisModeBitCount);
    token = addToken(token, false, value, 5);
    return {state.mode, token, 0, state.bitCount + thisModeBitCount + 5};
}

HighLevelEncoder::State HighLevelEncoder::addBinaryShiftChar(const State& state, int index)
{
    int token = state.token;
    int mode = state.mode;
    int bitCount = state.bitCount;
    // A binary shift is only started from UPPER, LOWER or MIXED, so a PUNCT or DIGIT state first
    // latches to UPPER, at a cost of 5 or 4 bits.
    if (mode == MODE_PUNCT || mode == MODE_DIGIT) {
        const int latchCode = LATCH_TABLE[static_cast<size_t>(mode)][MODE_UPPER];
        token = addToken(token, false, latchCode & 0xFFFF, latchCode >> 16);
        bitCount += latchCode >> 16;
        mode = MODE_UPPER;
    }
    // These costs match the headers toBitArray writes. The 1st and 32nd bytes each open a short
    // run (5-bit code + 5-bit length + 8 bits of data = 18). The 63rd byte switches to the long
    // header of 21 bits instead of two 10-bit headers, so it costs 8 + 1 = 9. Example: 62 bytes
    // cost 20 + 496 = 516 bits, and 63 bytes cost 21 + 504 = 525.
    const int deltaBitCount = (state.binaryShiftByteCount == 0 || state.binaryShiftByteCount == 31) ? 18
                              : state.binaryShiftByteCount == 62                                    ? 9
                                                                                                    : 8;
    State result{mode, token, state.binaryShiftByteCount + 1, bitCount + deltaBitCount};
    // At 2078 bytes the 11-bit length (count - 31) reaches its maximum of 2047, so the run is
    // closed. The run's end is index + 1, which includes the current byte; a following byte then
    // starts a new run.
    if (result.binaryShiftByteCount == MAX_BINARY_SHIFT_RUN)
        result = endBinaryShift(result, index + 1);
    return result;
}

// Does nothing when no run is open. Otherwise the bit count is left unchanged because
// addBinaryShiftChar already charged every byte of the run.
HighLevelEncoder::State HighLevelEncoder::endBinaryShift(const State& state, int index)
{
    if (state.binaryShiftByteCount == 0)
        return state;
    // The run ends just before index, so its first byte is at index - count.
    const int token =
        addToken(state.token, true, index - state.binaryShiftByteCount, state.binaryShiftByteCount);
    return {state.mode, token, 0, state.bitCount};
}

// Returns true when state, after a latch into other's mode, costs no more than other. Example:
// UPPER at 20 bits against LOWER at 26 bits with no run gives 20 + 5 = 25 ≤ 26, so it returns
// true.
bool HighLevelEncoder::isBetterThanOrEqualTo(const State& state, const State& other)
{
    int mySize = state.bitCount + (LATCH_TABLE[static_cast<size_t>(state.mode)][static_cast<size_t>(other.mode)] >> 16);
    if (other.binaryShiftByteCount > 0 &&
        (state.binaryShiftByteCount == 0 || state.binaryShiftByteCount > other.binaryShiftByteCount))
        mySize += 10; // cost of ending and reopening the run
    return mySize <= other.bitCount;
}

// Appends every successor of state for the byte at index to result. A byte that no mode holds
// yields only the binary-shift successor.
void HighLevelEncoder::updateStateForChar(const State& state, int index, std::vector<State>& result)
{
    const uint8_t ch = text_[static_cast<size_t>(index)];
    const bool charInCurrentTable = CHAR_MAP[static_cast<size_t>(state.mode)][ch] > 0;
    std::optional<State> stateNoBinary;
    for (const int mode : {MODE_UPPER, MODE_LOWER, MODE_DIGIT, MODE_MIXED, MODE_PUNCT}) {
        const int charInMode = CHAR_MAP[static_cast<size_t>(mode)][ch];
        if (charInMode <= 0)
            continue;
        // The open run is closed at most once per state, and only if some mode holds the byte, so
        // no token is wasted otherwise.
        if (!stateNoBinary)
            stateNoBinary = endBinaryShift(state, index);
        // Latch into the mode unless the character is in the current one; digits may still pay.
        if (!charInCurrentTable || mode == state.mode || mode == MODE_DIGIT)
            result.push_back(latchAndAppend(*stateNoBinary, mode, charInMode));
        // Shifts exist only into UPPER (from LOWER or DIGIT) and into PUNCT (from every mode
        // except PUNCT), and only when the byte is not in the current mode.
        if (!charInCurrentTable && SHIFT_TABLE[static_cast<size_t>(state.mode)][static_cast<size_t>(mode)] >= 0)
            result.push_back(shiftAndAppend(*stateNoBinary, mode, charInMode));
    }
    // Extending an open run is always offered; a new run is offered only when the current mode
    // lacks the byte.
    if (state.binaryShiftByteCount > 0 || !charInCurrentTable)
        result.push_back(addBinaryShiftChar(state, index));
}

// Two-byte pairs can be coded as one punctuation code by latching or shifting to PUNCT, in digit
// mode for ". " and ", ", or as two more bytes of an open run.
void HighLevelEncoder::updateStateForPair(const State& state, int index, int pairCode, std::vector<State>& result)
{
    const State stateNoBinary = endBinaryShift(state, index);
    result.push_back(latchAndAppend(stateNoBinary, MODE_PUNCT, pairCode));
    if (state.mode != MODE_PUNCT)
        result.push_back(shiftAndAppend(stateNoBinary, MODE_PUNCT, pairCode));
    // Example: ". " latches to DIGIT, appends 13 ('.') and then appends 1 (space) without a second
    // latch.
    if (pairCode == 3 || pairCode == 4) {
        // ". " and ", " are also a digit-mode full stop or comma followed by a space.
        const State digitState = latchAndAppend(stateNoBinary, MODE_DIGIT, 16 - pairCode);
        result.push_back(latchAndAppend(digitState, MODE_DIGIT, 1));
    }
    // A new run is never started for a pair, since every pair byte is in some mode; an open run is
    // continued by two calls, at index and at index + 1.
    if (state.binaryShiftByteCount > 0)
        result.push_back(addBinaryShiftChar(addBinaryShiftChar(state, index), index + 1));
}

// A new state is dropped if any kept state is at least as good, and otherwise it removes the kept
// states it beats. Ties go to the earlier state. Removed entries stay in place so that result and
// removed keep the same indices, and are compacted at the end.
std::vector<HighLevelEncoder::State> HighLevelEncoder::simplifyStates(const std::vector<State>& states)
{
    std::vector<State> result;
    std::vector<bool> removed;
    for (const State& newState : states) {
        bool add = true;
        for (size_t i = 0; i < result.size(); ++i) {
            if (removed[i])
                continue;
            if (isBetterThanOrEqualTo(result[i], newState)) {
                add = false;
                break;
            }
            if (isBetterThanOrEqualTo(newState, result[i]))
                removed[i] = true;
        }
        if (add) {
            result.push_back(newState);
            removed.push_back(false);
        }
    }
    std::vector<State> kept;
    for (size_t i = 0; i < result.size(); ++i) {
        if (!removed[i])
            kept.push_back(result[i]);
    }
    return kept;
}

// Empty text skips the loop and returns an empty BitArray from the initial state.
Common::BitArray HighLevelEncoder::encode()
{
    if (text_.size() > static_cast<size_t>(MAX_TEXT_LENGTH))
        throw ArgumentException("Data too large for an Aztec code");
    // Clearing the arena means States from an earlier call become invalid.
    tokens_.clear();
    // The search starts from one state: UPPER mode, no tokens, no run, 0 bits.
    std::vector<State> states{State{}};
    std::vector<State> next;
    const int length = static_cast<int>(text_.size());
    for (int index = 0; index < length;) {
        const int pairCode = pairCodeAt(text_, static_cast<size_t>(index));
        next.clear();
        if (pairCode > 0) {
            for (const State& state : states)
                updateStateForPair(state, index, pairCode, next);
            index += 2;
        } else {
            for (const State& state : states)
                updateStateForChar(state, index, next);
            index += 1;
        }
        states = simplifyStates(next);
    }
    // Open runs are already counted in bitCount, so comparing bitCount alone is enough; among
    // equal costs the first state wins.
    const auto best = std::min_element(states.begin(), states.end(),
                                       [](const State& a, const State& b) { return a.bitCount < b.bitCount; });
    return toBitArray(*best);
}

Common::BitArray HighLevelEncoder::toBitArray(const State& state)
{
    // Closes any run still open at the end of the text, so that it becomes a token.
    const State closed = endBinaryShift(state, static_cast<int>(text_.size()));
    std::vector<int> chain;
    // The chain is collected from the newest token back to the first, whose previous is -1.
    for (int token = closed.token; token >= 0; token = tokens_[static_cast<size_t>(token)].previous)
        chain.push_back(token);

    Common::BitArray bits;
    // Iterating in reverse emits the tokens in text order.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Token& token = tokens_[static_cast<size_t>(*it)];
        if (!token.binaryShift) {
            bits.appendBits(static_cast<uint32_t>(token.value), token.bitCount);
            continue;
        }
        // Runs of 1-31 bytes carry one 5-bit length, runs of 32-62 are two runs (31 bytes, then
        // the rest), longer runs a 5-bit zero and an 11-bit length - 31.
        const int count = token.bitCount;
        // Example: 40 bytes give the header 31,31, then 31 bytes, then the header 31,9, then 9
        // bytes. 100 bytes give one header of 31 followed by 69 in 16 bits, which are 5 zero bits
        // and an 11-bit length; the cap of 2078 keeps this length within 2047.
        for (int i = 0; i < count; ++i) {
            if (i == 0 || (i == 31 && count <= 62)) {
                bits.appendBits(BINARY_SHIFT_CODE, 5);
                if (count > 62)
                    bits.appendBits(static_cast<uint32_t>(count - 31), 16);
                else if (i == 0)
                    bits.appendBits(static_cast<uint32_t>(std::min(count, 31)), 5);
                else
                    bits.appendBits(static_cast<uint32_t>(count - 31), 5);
            }
            // For a run token, value is the index of its first byte in the text.
            bits.appendBits(text_[static_cast<size_t>(token.value + i)], 8);
        }
    }
    return bits;
}

} // namespace Barvik::Aztec::Internal
