#pragma once
// One decoded symbol: text, raw bytes, points of interest, symbology and metadata.

#include "barvik/core/BarcodeFormat.h"
#include "barvik/core/ResultMetadataType.h"
#include "barvik/core/ResultPoint.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Barvik {

/// Result points in reader-defined order; an entry may be absent (nullopt). An empty list stands
/// for "no points".
using ResultPoints = std::vector<std::optional<ResultPoint>>;

/// A plain value owned by whoever holds it. Text is UTF-8.
class Result {
public:
    /// Timestamp from the clock. Throws ArgumentException "Text and bytes are null" when both are absent.
    Result(std::optional<std::string> text, std::optional<ByteArray> rawBytes, ResultPoints resultPoints,
           BarcodeFormat format);
    Result(std::optional<std::string> text, std::optional<ByteArray> rawBytes, ResultPoints resultPoints,
           BarcodeFormat format, int64_t timestamp);

    const std::optional<std::string>& Text() const { return text_; }
    void setText(std::optional<std::string> text) { text_ = std::move(text); }
    const std::optional<ByteArray>& RawBytes() const { return rawBytes_; }
    void setRawBytes(std::optional<ByteArray> rawBytes) { rawBytes_ = std::move(rawBytes); }
    const ResultPoints& resultPoints() const { return resultPoints_; }
    ResultPoints& resultPoints() { return resultPoints_; }
    void setResultPoints(ResultPoints points) { resultPoints_ = std::move(points); }
    BarcodeFormat barcodeFormat() const { return format_; }
    void setBarcodeFormat(BarcodeFormat format) { format_ = format; }
    /// Absent until the first metadata item is put.
    const std::optional<Barvik::ResultMetadata>& ResultMetadata() const { return metadata_; }
    void setResultMetadata(std::optional<Barvik::ResultMetadata> metadata) { metadata_ = std::move(metadata); }
    int64_t Timestamp() const { return timestamp_; }
    void setTimestamp(int64_t timestamp) { timestamp_ = timestamp; }

    /// Stores `value` under `type`, replacing an earlier value.
    void putMetadata(ResultMetadataType type, MetadataValue value);
    /// Copies every entry of `metadata` into this result, replacing equal keys. Results never share
    /// a dictionary: later changes to `metadata` do not reach this result.
    void putAllMetadata(const std::optional<Barvik::ResultMetadata>& metadata);
    /// The metadata value of type T under `type`, when present and of that type.
    template <typename T>
    std::optional<T> metadataValue(ResultMetadataType type) const
    {
        if (!metadata_)
            return std::nullopt;
        const auto found = metadata_->find(type);
        if (found == metadata_->end())
            return std::nullopt;
        if (const T* value = std::get_if<T>(&found->second))
            return *value;
        return std::nullopt;
    }

    /// Appends `newPoints` after the existing points (or adopts them when there are none).
    void addResultPoints(const ResultPoints& newPoints);

    /// The text, or "[N bytes]" when there is none.
    std::string ToString() const;

    /// Local wall-clock time as 100-nanosecond ticks since 0001-01-01 00:00.
    static int64_t currentTimestamp();

private:
    std::optional<std::string> text_;
    std::optional<ByteArray> rawBytes_;
    ResultPoints resultPoints_;
    BarcodeFormat format_;
    std::optional<Barvik::ResultMetadata> metadata_;
    int64_t timestamp_;
};

} // namespace Barvik
