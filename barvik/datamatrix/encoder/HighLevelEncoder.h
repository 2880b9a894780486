#pragma once
// Compacts a text into data codewords, switching among ASCII, C40, Text, ANSI X12, EDIFACT and
// Base 256 by a look-ahead cost comparison, and pads them to the capacity of the symbol chosen.

#include "barvik/core/Dimension.h"
#include "barvik/core/Result.h"
#include "barvik/datamatrix/encoder/EncoderContext.h"
#include "barvik/datamatrix/encoder/SymbolShapeHint.h"

#include <optional>
#include <span>
#include <string_view>

namespace Barvik::Datamatrix::Encoder {

class HighLevelEncoder final {
public:
    HighLevelEncoder() = delete;

    static constexpr int PAD = 129;
    static constexpr int LATCH_TO_C40 = 230;
    static constexpr int LATCH_TO_BASE256 = 231;
    static constexpr int FNC1 = 232;
    static constexpr int STRUCTURED_APPEND = 233;
    static constexpr int READER_PROGRAMMING = 234;
    static constexpr int UPPER_SHIFT = 235;
    static constexpr int MACRO_05 = 236;
    static constexpr int MACRO_06 = 237;
    static constexpr int LATCH_TO_ANSIX12 = 238;
    static constexpr int LATCH_TO_TEXT = 239;
    static constexpr int LATCH_TO_EDIFACT = 240;
    static constexpr int ECI = 241;
    static constexpr int ECI_UTF8 = 26;
    static constexpr int C40_UNLATCH = 254;
    static constexpr int X12_UNLATCH = 254;
    static constexpr std::string_view MACRO_05_HEADER = "[)>\x1E" "05\x1D";
    static constexpr std::string_view MACRO_06_HEADER = "[)>\x1E" "06\x1D";
    static constexpr std::string_view MACRO_TRAILER = "\x1E\x04";

    /// Data codewords exactly as many as the chosen symbol holds. Throws ArgumentException when
    /// no allowed symbol holds the message or X12/EDIFACT is forced on a character they lack,
    /// InvalidOperationException for a default encodation outside 0..5.
    static ByteArray encodeHighLevel(std::string_view msg, SymbolShapeHint shape = SymbolShapeHint::FORCE_NONE,
                                     const std::optional<Dimension>& minSize = std::nullopt,
                                     const std::optional<Dimension>& maxSize = std::nullopt,
                                     int defaultEncodation = ASCII);

    /// The encodation that encodes the message from `startpos` on most compactly, judged
    /// character by character from `currentMode`.
    static int lookAheadTest(std::span<const uint8_t> msg, int startpos, int currentMode);
    static int determineConsecutiveDigitCount(std::span<const uint8_t> msg, int startpos);
    static int randomize253State(int ch, int codewordPosition);

    static bool isDigit(int ch) { return ch >= '0' && ch <= '9'; }
    static bool isExtendedASCII(int ch) { return ch >= 128 && ch <= 255; }
    static bool isNativeC40(int ch) { return ch == ' ' || isDigit(ch) || (ch >= 'A' && ch <= 'Z'); }
    static bool isNativeText(int ch) { return ch == ' ' || isDigit(ch) || (ch >= 'a' && ch <= 'z'); }
    static bool isX12TermSep(int ch) { return ch == '\r' || ch == '*' || ch == '>'; }
    static bool isNativeX12(int ch) { return isX12TermSep(ch) || ch == ' ' || isDigit(ch) || (ch >= 'A' && ch <= 'Z'); }
    static bool isNativeEDIFACT(int ch) { return ch >= ' ' && ch <= '^'; }

    /// The codeword that switches from ASCII to `mode` (C40, TEXT, X12, EDIFACT or BASE256).
    static int latchTo(int mode);

    /// "Illegal character: c (0xHH)", the error for a character X12 or EDIFACT cannot hold.
    [[noreturn]] static void illegalCharacter(int ch);
};

} // namespace Barvik::Datamatrix::Encoder
