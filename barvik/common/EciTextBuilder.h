#pragma once
// Decoded text in the making, for bitstreams whose ECI designators switch the character set of
// the bytes that follow. Bytes wait until the character set that applies to them ends and are
// then decoded together (a multi-byte character may span several codewords); characters that are
// not bytes go straight in.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Barvik::Common {

class EciTextBuilder {
public:
    /// Appends the code point `code` as it is.
    void appendCharacter(uint32_t code);
    /// Appends UTF-8 text as it is.
    void appendText(std::string_view utf8);
    /// Appends a byte of the current character set.
    void appendByte(uint8_t byte) { pending_.push_back(byte); }
    void appendBytes(std::string_view bytes) { pending_.insert(pending_.end(), bytes.begin(), bytes.end()); }

    /// Bytes from here on are in `charsetName`; empty (the start) means each byte n is U+n.
    /// Bytes that the set cannot decode also come out as U+n each.
    void setCharacterSet(std::string_view charsetName);

    bool empty() const { return text_.empty() && pending_.empty(); }
    /// The text, UTF-8.
    std::string finish();

private:
    void flush();

    std::string text_;
    std::vector<uint8_t> pending_;
    std::string_view charset_;
};

} // namespace Barvik::Common
