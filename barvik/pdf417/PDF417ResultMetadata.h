#pragma once
// The Macro PDF417 fields of a decoded symbol (metadata PDF417_EXTRA_METADATA).

#include <optional>
#include <string>
#include <vector>

namespace Barvik::PDF417 {

class PDF417ResultMetadata {
public:
    /// Position of this symbol in its file of Macro PDF417 segments; 0 without a control block.
    int SegmentIndex() const { return segmentIndex_; }
    void setSegmentIndex(int index) { segmentIndex_ = index; }
    const std::string& FileId() const { return fileId_; }
    void setFileId(std::string fileId) { fileId_ = std::move(fileId); }
    /// The raw codewords of the optional fields; absent when the control block has none.
    const std::optional<std::vector<int>>& OptionalData() const { return optionalData_; }
    void setOptionalData(std::optional<std::vector<int>> data) { optionalData_ = std::move(data); }
    bool IsLastSegment() const { return lastSegment_; }
    void setLastSegment(bool last) { lastSegment_ = last; }

private:
    int segmentIndex_ = 0;
    std::string fileId_;
    std::optional<std::vector<int>> optionalData_;
    bool lastSegment_ = false;
};

} // namespace Barvik::PDF417
