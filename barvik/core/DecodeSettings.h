#pragma once
// The decode hints as typed fields. A reader reads the hint dictionary once, at its decode entry,
// and hands these plain values to its stages; nothing below the entry looks a hint up.

#include "barvik/core/DecodeHintType.h"

#include <optional>
#include <string>
#include <vector>

namespace Barvik {

struct DecodeSettings {
    bool tryHarder = false;                // TRY_HARDER (presence counts)
    bool tryHarderWithoutRotation = false; // TRY_HARDER_WITHOUT_ROTATION (presence counts)
    bool pureBarcode = false;              // PURE_BARCODE (presence counts)
    bool assumeGs1 = false;                // ASSUME_GS1 (presence counts)
    /// CHARACTER_SET; nullopt lets the parser guess.
    std::optional<std::string> characterSet;
    /// POSSIBLE_FORMATS; nullopt when the caller named none.
    std::optional<BarcodeFormatList> possibleFormats;
    /// NEED_RESULT_POINT_CALLBACK; empty when absent.
    ResultPointCallback resultPointCallback;

    // One-dimensional options. The optional ones override a reader's constructor setting only
    // when present.
    std::optional<bool> assumeCode39CheckDigit;    // ASSUME_CODE_39_CHECK_DIGIT
    std::optional<bool> useCode39ExtendedMode;     // USE_CODE_39_EXTENDED_MODE
    bool relaxedCode39ExtendedMode = false;        // RELAXED_CODE_39_EXTENDED_MODE
    bool assumeMsiCheckDigit = false;              // ASSUME_MSI_CHECK_DIGIT
    bool returnCodabarStartEnd = false;            // RETURN_CODABAR_START_END
    std::optional<std::vector<int>> allowedLengths;        // ALLOWED_LENGTHS
    std::optional<std::vector<int>> allowedEanExtensions;  // ALLOWED_EAN_EXTENSIONS

    /// Reads `hints` (nullptr: none). A value of the wrong type throws ArgumentException, as a
    /// direct lookup would.
    static DecodeSettings from(const DecodeHints* hints);

    /// True when a format list was given and names `format` (All_1D counts as a member only
    /// when asked for itself).
    bool lists(BarcodeFormat format) const;

    /// Reports `point` to the result-point callback, if there is one.
    void reportPoint(const std::optional<ResultPoint>& point) const
    {
        if (resultPointCallback)
            resultPointCallback(point);
    }
};

} // namespace Barvik
