#pragma once
// Options that steer encoding, as typed views over an encode hint dictionary.

#include "barvik/core/EncodeHintType.h"

namespace Barvik {

/// Implemented by every options class: the hint dictionary the writer receives, plus the four
/// properties every symbology shares. Absent keys read as 0 or false.
class IEncodingOptions {
public:
    virtual ~IEncodingOptions() = default;

    virtual EncodeHints& Hints() = 0;
    virtual const EncodeHints& Hints() const = 0;

    /// Preferred width in pixels (key WIDTH); 0 when absent, which lets the writer choose.
    int Width() const { return intHint(EncodeHintType::WIDTH); }
    void setWidth(int width) { Hints()[EncodeHintType::WIDTH] = width; }
    /// Preferred height in pixels (key HEIGHT).
    int Height() const { return intHint(EncodeHintType::HEIGHT); }
    void setHeight(int height) { Hints()[EncodeHintType::HEIGHT] = height; }
    /// Quiet zone in the writer's own unit (key MARGIN): modules for QR Code, pixels for 1D.
    int Margin() const { return intHint(EncodeHintType::MARGIN); }
    void setMargin(int margin) { Hints()[EncodeHintType::MARGIN] = margin; }
    /// No band for human-readable text below one-dimensional symbols (key PURE_BARCODE).
    bool PureBarcode() const { return EncodeHintLookup::get(&Hints(), EncodeHintType::PURE_BARCODE, false); }
    void setPureBarcode(bool pure) { Hints()[EncodeHintType::PURE_BARCODE] = pure; }

protected:
    IEncodingOptions() = default;
    IEncodingOptions(const IEncodingOptions&) = default;
    IEncodingOptions& operator=(const IEncodingOptions&) = default;

private:
    int intHint(EncodeHintType key) const { return EncodeHintLookup::get(&Hints(), key, 0); }
};

/// The options of symbologies without settings of their own; starts with no hints.
class EncodingOptions : public IEncodingOptions {
public:
    EncodingOptions() = default;

    EncodeHints& Hints() override { return hints_; }
    const EncodeHints& Hints() const override { return hints_; }

private:
    EncodeHints hints_;
};

} // namespace Barvik
