#pragma once
// What a bit-level decoder hands to its reader: text, bytes and metadata of one symbol.

#include "barvik/core/ResultMetadataType.h"

#include <any>
#include <optional>
#include <string>

namespace Barvik::Common {

class DecoderResult final {
public:
    /// No structured append (both numbers -1). Throws ArgumentException when both `rawBytes` and
    /// `text` are absent.
    DecoderResult(std::optional<ByteArray> rawBytes, std::optional<std::string> text,
                  std::optional<ByteSegments> byteSegments, std::optional<std::string> ecLevel);
    DecoderResult(std::optional<ByteArray> rawBytes, std::optional<std::string> text,
                  std::optional<ByteSegments> byteSegments, std::optional<std::string> ecLevel, int saSequence,
                  int saParity);

    /// The corrected data codewords as bytes.
    const std::optional<ByteArray>& RawBytes() const { return rawBytes_; }
    void setRawBytes(std::optional<ByteArray> rawBytes) { rawBytes_ = std::move(rawBytes); }
    /// The decoded text (UTF-8).
    const std::optional<std::string>& Text() const { return text_; }
    void setText(std::optional<std::string> text) { text_ = std::move(text); }
    /// The raw bytes of each byte-mode segment, in symbol order; absent when there are none.
    const std::optional<ByteSegments>& byteSegments() const { return byteSegments_; }
    void setByteSegments(std::optional<ByteSegments> segments) { byteSegments_ = std::move(segments); }
    /// The error-correction level as text ("L", "M", "Q", "H" for QR Code).
    const std::optional<std::string>& ECLevel() const { return ecLevel_; }
    void setECLevel(std::optional<std::string> ecLevel) { ecLevel_ = std::move(ecLevel); }
    int ErrorsCorrected() const { return errorsCorrected_; }
    void setErrorsCorrected(int count) { errorsCorrected_ = count; }
    /// Position in a structured-append sequence; -1 when there is none.
    int StructuredAppendSequenceNumber() const { return saSequence_; }
    void setStructuredAppendSequenceNumber(int sequence) { saSequence_ = sequence; }
    int Erasures() const { return erasures_; }
    void setErasures(int count) { erasures_ = count; }
    /// Parity byte of the structured-append sequence; -1 when there is none.
    int StructuredAppendParity() const { return saParity_; }
    void setStructuredAppendParity(int parity) { saParity_ = parity; }
    /// Symbology-specific extra data (for instance QR mirroring metadata); empty when absent.
    const std::any& Other() const { return other_; }
    void setOther(std::any other) { other_ = std::move(other); }
    /// True exactly when both structured-append numbers are >= 0.
    bool StructuredAppend() const { return saSequence_ >= 0 && saParity_ >= 0; }

private:
    std::optional<ByteArray> rawBytes_;
    std::optional<std::string> text_;
    std::optional<ByteSegments> byteSegments_;
    std::optional<std::string> ecLevel_;
    int errorsCorrected_ = 0;
    int saSequence_ = -1;
    int erasures_ = 0;
    int saParity_ = -1;
    std::any other_;
};

} // namespace Barvik::Common
