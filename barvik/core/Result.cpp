/*
 * Builds and updates decoded results. The constructors require text or raw bytes, metadata and
 * points are merged into the result in place, and the default timestamp is local time in
 * 100-nanosecond ticks.
 */
#include "barvik/core/Result.h"

#include "barvik/core/Exceptions.h"

#include <chrono>
#include <ctime>

namespace Barvik {

Result::Result(std::optional<std::string> text, std::optional<ByteArray> rawBytes, ResultPoints resultPoints,
               BarcodeFormat format)
    : Result(std::move(text), std::move(rawBytes), std::move(resultPoints), format, currentTimestamp())
{
}

Result::Result(std::optional<std::string> text, std::optional<ByteArray> rawBytes, ResultPoints resultPoints,
               BarcodeFormat format, int64_t timestamp)
    : text_(std::move(text)), rawBytes_(std::move(rawBytes)), resultPoints_(std::move(resultPoints)),
      format_(format), timestamp_(timestamp)
{
    // The check runs after the members are moved in, so it tests the stored values.
    if (!text_ && !rawBytes_)
        throw ArgumentException("Text and bytes are null");
}

void Result::putMetadata(ResultMetadataType type, MetadataValue value)
{
    if (!metadata_)
        metadata_.emplace();
    (*metadata_)[type] = std::move(value);
}

void Result::putAllMetadata(const std::optional<Barvik::ResultMetadata>& metadata)
{
    if (!metadata)
        return;
    if (!metadata_) {
        // With no dictionary yet, the whole map is copied in; otherwise entries are merged one by
        // one.
        metadata_ = metadata;
        return;
    }
    for (const auto& [key, value] : *metadata)
        (*metadata_)[key] = value;
}

void Result::addResultPoints(const ResultPoints& newPoints)
{
    if (resultPoints_.empty()) {
        resultPoints_ = newPoints;
        return;
    }
    resultPoints_.insert(resultPoints_.end(), newPoints.begin(), newPoints.end());
}

std::string Result::ToString() const
{
    if (text_)
        return *text_;
    return "[" + std::to_string(rawBytes_ ? rawBytes_->size() : 0) + " bytes]";
}

int64_t Result::currentTimestamp()
{
    using namespace std::chrono;
    // Ticks from 0001-01-01 to the Unix epoch.
    constexpr int64_t EPOCH_TICKS = 621355968000000000LL;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // tm_gmtoff is the local offset from UTC in seconds, and a second is 10,000,000 ticks; at
    // UTC+2 (7200 s) this adds 72,000,000,000 ticks.
    const int64_t offsetTicks = static_cast<int64_t>(local.tm_gmtoff) * 10'000'000LL;
    // Nanoseconds divided by 100 give ticks, truncating toward zero.
    const int64_t unixTicks = duration_cast<nanoseconds>(now.time_since_epoch()).count() / 100;
    return EPOCH_TICKS + unixTicks + offsetTicks;
}

} // namespace Barvik
