#pragma once
// Keys and typed values of the hint dictionary that steers decoding.

#include "barvik/core/BarcodeFormat.h"
#include "barvik/core/ResultPoint.h"

#include <map>
#include <string>
#include <variant>
#include <vector>

namespace Barvik {

enum class DecodeHintType {
    OTHER = 0,
    PURE_BARCODE = 1,                   // bool
    POSSIBLE_FORMATS = 2,               // BarcodeFormatList
    TRY_HARDER = 3,                     // bool, presence counts
    CHARACTER_SET = 4,                  // std::string
    ALLOWED_LENGTHS = 5,                // std::vector<int>
    ASSUME_CODE_39_CHECK_DIGIT = 6,     // bool
    NEED_RESULT_POINT_CALLBACK = 7,     // ResultPointCallback
    ASSUME_MSI_CHECK_DIGIT = 8,         // bool
    USE_CODE_39_EXTENDED_MODE = 9,      // bool
    RELAXED_CODE_39_EXTENDED_MODE = 10, // bool
    TRY_HARDER_WITHOUT_ROTATION = 11,   // bool, presence counts
    ASSUME_GS1 = 12,                    // bool, presence counts
    RETURN_CODABAR_START_END = 13,      // bool
    ALLOWED_EAN_EXTENSIONS = 14,        // std::vector<int>
};

std::string_view toString(DecodeHintType type);

using HintValue = std::variant<bool, int, std::string, BarcodeFormatList, std::vector<int>, ResultPointCallback>;

/// The hint dictionary. Readers receive it as `const DecodeHints*`; nullptr means "no hints".
using DecodeHints = std::map<DecodeHintType, HintValue>;

} // namespace Barvik
