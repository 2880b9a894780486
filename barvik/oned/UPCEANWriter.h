#pragma once
// The EAN/UPC writers: a quiet zone of the guard width by default, digits only.

#include "barvik/oned/OneDimensionalCodeWriter.h"
#include "barvik/oned/UPCEANReader.h"

namespace Barvik::OneD {

class UPCEANWriter : public OneDimensionalCodeWriter {
public:
    int DefaultMargin() const override { return static_cast<int>(UPCEANReader::START_END_PATTERN.size()); }

protected:
    /// The digits of `contents` (ASCII 0-9 only), after the length check of the caller. Throws
    /// WriterException "Requested contents should only contain digits, but got '<c>'".
    static std::string checkDigits(const std::u32string& contents);
};

class EAN13Writer : public UPCEANWriter {
public:
    static constexpr int CODE_WIDTH = 3 + 7 * 6 + 5 + 7 * 6 + 3; // 95 modules

    using OneDimensionalCodeWriter::encode;
    Common::BitMatrix encode(std::string_view contents, BarcodeFormat format, int width, int height,
                             const EncodeHints* hints) override;
    /// 12 digits (the check digit is appended) or 13 digits with a valid check digit.
    std::vector<bool> encode(std::string_view contents) override;
};

class EAN8Writer : public UPCEANWriter {
public:
    static constexpr int CODE_WIDTH = 3 + 7 * 4 + 5 + 7 * 4 + 3; // 67 modules

    using OneDimensionalCodeWriter::encode;
    Common::BitMatrix encode(std::string_view contents, BarcodeFormat format, int width, int height,
                             const EncodeHints* hints) override;
    /// 7 digits (the check digit is appended) or 8 digits, used as given.
    std::vector<bool> encode(std::string_view contents) override;
};

/// UPC-A is written as the EAN-13 symbol with a leading 0.
class UPCAWriter : public Writer {
public:
    using Writer::encode;
    Common::BitMatrix encode(std::string_view contents, BarcodeFormat format, int width, int height,
                             const EncodeHints* hints) override;

private:
    /// "0" + the 11 digits + their check digit, or "0" + 12 digits.
    static std::string preencode(std::string_view contents);

    EAN13Writer subWriter_;
};

} // namespace Barvik::OneD
