#pragma once
// Every symbology writer, with its options view: the one table that names them all.
// MultiFormatWriter picks writers from it and the command-line tool picks options views, so a new
// writer is one line in WriterRegistry.cpp plus its own folder.

#include "barvik/core/BarcodeFormat.h"
#include "barvik/core/EncodingOptions.h"
#include "barvik/core/Writer.h"

#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <span>

namespace Barvik {

struct WriterRegistration {
    BarcodeFormat format;
    std::unique_ptr<Writer> (*makeWriter)();
    /// A new options object of the format's own type (EncodingOptions when it has no settings).
    std::shared_ptr<IEncodingOptions> (*makeOptions)();
    /// The hints the writer reads besides WIDTH, HEIGHT and MARGIN, so that tools can tell which
    /// settings apply to the format.
    std::span<const EncodeHintType> hints;
    /// The ERROR_CORRECTION value a tool passes for a level written as text (QR Code: "L", "M",
    /// "Q", "H"); nullopt for text that names no level. nullptr when the writer has no levels.
    std::optional<EncodeHintValue> (*parseErrorCorrection)(std::string_view text);
    /// The quiet zone, in modules, a tool asks for when its user gives none; nullopt keeps the
    /// writer's own default. Set where that default is no quiet zone at all, which readers need.
    std::optional<int> toolMargin = std::nullopt;

    /// Whether a setting keyed by `hint` applies to the format: MARGIN always, any other when the
    /// writer reads it.
    bool takes(EncodeHintType hint) const;
};

/// The names language bindings give the values of the choice settings, each at its value's
/// position: PDF417_COMPACTION, DATA_MATRIX_SHAPE and DATA_MATRIX_DEFAULT_ENCODATION.
inline constexpr std::array<std::string_view, 4> PDF417_COMPACTION_NAMES{"auto", "text", "byte", "numeric"};
inline constexpr std::array<std::string_view, 3> DATA_MATRIX_SHAPE_NAMES{"any", "square", "rectangle"};
inline constexpr std::array<std::string_view, 6> DATA_MATRIX_ENCODATION_NAMES{"ascii", "c40",     "text",
                                                                              "x12",   "edifact", "base256"};

/// The registered writers, in their published order.
std::span<const WriterRegistration> writerRegistry();

/// The entry for `format`, or nullptr when it has no writer.
const WriterRegistration* findWriter(BarcodeFormat format);

} // namespace Barvik
