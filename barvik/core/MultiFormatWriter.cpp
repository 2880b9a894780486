/*
 * Encodes by looking up the format in the writer registry and handing the call to a fresh writer,
 * and lists the registered formats in the registry's order.
 */
#include "barvik/core/MultiFormatWriter.h"

#include "barvik/core/Exceptions.h"
#include "barvik/core/WriterRegistry.h"

#include <array>
#include <memory>
#include <string>
#include <utility>

namespace Barvik {
namespace {

std::string formatName(BarcodeFormat format)
{
    const std::string_view name = toString(format);
    // A format whose name comes back as "UNKNOWN" is reported by its numeric value, so the error
    // message still tells formats apart.
    return name == "UNKNOWN" ? std::to_string(static_cast<uint32_t>(format)) : std::string(name);
}

} // namespace

Common::BitMatrix MultiFormatWriter::encode(std::string_view contents, BarcodeFormat format, int width, int height,
                                            const EncodeHints* hints)
{
    if (const WriterRegistration* entry = findWriter(format))
        return entry->makeWriter()->encode(contents, format, width, height, hints);
    throw ArgumentException("No encoder available for format " + formatName(format));
}

std::vector<BarcodeFormat> MultiFormatWriter::SupportedWriters()
{
    std::vector<BarcodeFormat> formats;
    for (const WriterRegistration& entry : writerRegistry())
        formats.push_back(entry.format);
    return formats;
}

} // namespace Barvik
