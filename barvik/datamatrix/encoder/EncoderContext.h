#pragma once
// The state of one high-level encoding run: the message, the codewords written so far and the
// symbol size they need.

#include "barvik/core/Dimension.h"
#include "barvik/core/Result.h"
#include "barvik/datamatrix/encoder/SymbolInfo.h"

#include <optional>
#include <string_view>

namespace Barvik::Datamatrix::Encoder {

/// Index of the encoder table and value of DATA_MATRIX_DEFAULT_ENCODATION.
enum Encodation : int { ASCII = 0, C40 = 1, TEXT = 2, X12 = 3, EDIFACT = 4, BASE256 = 5 };

class EncoderContext final {
public:
    /// The message's UTF-8 bytes, one working character each; invalid UTF-8 is taken as U+FFFD.
    explicit EncoderContext(std::string_view msg);

    const ByteArray& Message() const { return msg_; }
    void setSymbolShape(SymbolShapeHint shape) { shape_ = shape; }
    void setSizeConstraints(std::optional<Dimension> minSize, std::optional<Dimension> maxSize)
    {
        minSize_ = std::move(minSize);
        maxSize_ = std::move(maxSize);
    }
    void setSkipAtEnd(int count) { skipAtEnd_ = count; }

    uint8_t CurrentChar() const { return msg_[static_cast<size_t>(pos)]; }
    int TotalMessageCharCount() const { return static_cast<int>(msg_.size()) - skipAtEnd_; }
    bool HasMoreCharacters() const { return pos < TotalMessageCharCount(); }
    int RemainingCharacters() const { return TotalMessageCharCount() - pos; }

    const ByteArray& Codewords() const { return codewords_; }
    int CodewordCount() const { return static_cast<int>(codewords_.size()); }
    void writeCodeword(int codeword) { codewords_.push_back(static_cast<uint8_t>(codeword)); }
    void writeCodewords(const ByteArray& codewords) { codewords_.insert(codewords_.end(), codewords.begin(), codewords.end()); }

    int NewEncoding() const { return newEncoding_; }
    void signalEncoderChange(int encoding) { newEncoding_ = encoding; }
    void resetEncoderSignal() { newEncoding_ = -1; }

    /// Chooses a larger symbol when `len` codewords no longer fit the one chosen; throws
    /// ArgumentException when no allowed symbol holds them.
    void updateSymbolInfo(int len);
    void updateSymbolInfo() { updateSymbolInfo(CodewordCount()); }
    /// Forgets the chosen symbol; the next choice still holds at least the required capacity.
    void resetSymbolInfo() { symbolInfo_.reset(); }
    /// From now on every symbol chosen holds at least `len` data codewords.
    void requireDataCapacity(int len);
    const SymbolInfo& getSymbolInfo() const { return *symbolInfo_; }

    int pos = 0;

private:
    ByteArray msg_;
    SymbolShapeHint shape_ = SymbolShapeHint::FORCE_NONE;
    std::optional<Dimension> minSize_;
    std::optional<Dimension> maxSize_;
    ByteArray codewords_;
    int newEncoding_ = -1;
    std::optional<SymbolInfo> symbolInfo_;
    int requiredCapacity_ = 0;
    int skipAtEnd_ = 0;
};

} // namespace Barvik::Datamatrix::Encoder
