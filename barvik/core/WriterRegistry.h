#pragma once
// Every symbology writer, with its options view: the one table that names them all.
// MultiFormatWriter picks writers from it and the command-line tool picks options views, so a new
// writer is one line in WriterRegistry.cpp plus its own folder.

#include "barvik/core/BarcodeFormat.h"
#include "barvik/core/EncodingOptions.h"
#include "barvik/core/Writer.h"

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
};

/// The registered writers, in their published order.
std::span<const WriterRegistration> writerRegistry();

/// The entry for `format`, or nullptr when it has no writer.
const WriterRegistration* findWriter(BarcodeFormat format);

} // namespace Barvik
