#pragma once
// Every symbology reader, in the order the decoding entry tries them. The one table that names
// them all: MultiFormatReader, MultiFormatOneDReader and MultiFormatUPCEANReader build their lists
// from it, so a new reader is one line in ReaderRegistry.cpp plus its own folder.

#include "barvik/core/BarcodeFormat.h"
#include "barvik/core/DecodeSettings.h"
#include "barvik/core/Reader.h"

#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace Barvik {

namespace OneD {
class OneDReader;
class UPCEANReader;
} // namespace OneD

/// Where a reader sits: its own entry in MultiFormatReader's list (two-dimensional), a row reader
/// inside MultiFormatOneDReader, or an EAN/UPC reader sharing the start-guard search inside
/// MultiFormatUPCEANReader.
enum class ReaderFamily { TwoDimensional, OneDimensionalRow, UpcEan };

struct ReaderRegistration {
    BarcodeFormat format;
    ReaderFamily family;
    /// Only for ReaderFamily::TwoDimensional.
    std::unique_ptr<Reader> (*makeReader)(const DecodeSettings&);
    /// Only for ReaderFamily::OneDimensionalRow.
    std::unique_ptr<OneD::OneDReader> (*makeRowReader)(const DecodeSettings&);
    /// Only for ReaderFamily::UpcEan.
    std::unique_ptr<OneD::UPCEANReader> (*makeUpcEanReader)();
    /// Row readers: taken when a format list names All_1D (MSI is not).
    bool selectedByAll1D;
    /// Row readers: part of the list built without a format list (MSI is not).
    bool inDefaultList;
    /// Row readers: position in the list built without a format list, which orders Codabar
    /// differently from the list built from one.
    int defaultListPosition;
    /// Not taken when the reader of this format is (UPC-A, read through EAN-13).
    std::optional<BarcodeFormat> coveredBy;
};

/// The registered readers, two-dimensional ones in MultiFormatReader's order and row readers in
/// MultiFormatOneDReader's order for a format list.
std::span<const ReaderRegistration> readerRegistry();

/// The readers of `family` that the settings' format list selects, in table order: those it
/// names, and with All_1D those All_1D selects. Empty without a format list.
std::vector<const ReaderRegistration*> selectReaders(const DecodeSettings& settings, ReaderFamily family);

/// The readers of `family` used without a format list (or when it selects none), in their order.
std::vector<const ReaderRegistration*> defaultReaders(ReaderFamily family);

/// The one-dimensional family as one reader (MultiFormatOneDReader), choosing its row readers
/// from the settings.
std::unique_ptr<Reader> makeOneDimensionalReader(const DecodeSettings& settings);

/// True when the format list names a one-dimensional format (or All_1D) that is read by rows.
bool listsOneDimensionalFormat(const DecodeSettings& settings);

} // namespace Barvik
