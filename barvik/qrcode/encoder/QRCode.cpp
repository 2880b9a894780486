/*
 * Produces a multi-line text dump of an encoded symbol's state. Each choice not yet made, and an
 * absent matrix, prints as "null".
 */
#include "barvik/qrcode/encoder/QRCode.h"

namespace Barvik::QrCode::Internal {

std::string QRCode::ToString() const
{
    std::string text;
    text.reserve(200);
    text += "<<\n mode: ";
    text += mode_ ? mode_->ToString() : "null";
    text += "\n ecLevel: ";
    text += ecLevel_ ? ecLevel_->ToString() : "null";
    text += "\n version: ";
    text += version_ ? version_->ToString() : "null";
    // An unchosen mask prints as -1.
    text += "\n maskPattern: " + std::to_string(maskPattern_);
    text += matrix_ ? "\n matrix:\n" + matrix_->ToString() : "\n matrix: null\n";
    text += ">>\n";
    return text;
}

} // namespace Barvik::QrCode::Internal
