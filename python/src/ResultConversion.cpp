/*
 * Converts library results into dicts of plain Python values. resultFields takes the text with
 * invalid UTF-8 replaced, the raw bytes, the format name, the points, the orientation and every
 * metadata entry, mapping each alternative of the metadata variant to an int, str, list or dict
 * through a visitor. parsedContent wraps a bare text and format in a Result, hands it to the
 * content parsers shared with the command-line tool, and converts each field's variant value in
 * the same way. Only builtins end up in the dicts, so no library object is referenced from Python
 * after the call.
 */
#include "ResultConversion.h"

#include "ParsedFields.h"

#include "barvik/aztec/AztecResultMetadata.h"
#include "barvik/oned/rss/expanded/RSSExpandedResultMetadata.h"
#include "barvik/pdf417/PDF417ResultMetadata.h"

#include <pybind11/stl.h>

#include <cctype>

namespace py = pybind11;

namespace Barvik::Python {
namespace {

// Decoded text is UTF-8; should a reader ever hand out something else, the replacement character
// marks the damage instead of raising on every access.
py::str text(const std::string& utf8)
{
    // The "replace" handler puts U+FFFD in place of each invalid sequence, so a null return means
    // some other failure, whose pending Python exception error_already_set carries on.
    PyObject* object = PyUnicode_DecodeUTF8(utf8.data(), static_cast<py::ssize_t>(utf8.size()), "replace");
    if (object == nullptr)
        throw py::error_already_set();
    // reinterpret_steal takes over the new reference the call returned; a borrow would leak it.
    return py::reinterpret_steal<py::str>(object);
}

py::bytes bytes(const ByteArray& data)
{
    return py::bytes(reinterpret_cast<const char*>(data.data()), data.size());
}

// The cast to unsigned char keeps bytes above 127 out of the negative values std::tolower does not
// accept; "ABC_D" becomes "abc_d".
std::string lowerCase(std::string_view name)
{
    std::string out(name);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// std::visit needs an overload for every alternative of the metadata value; an alternative that
// matches none of these makes the call in resultFields fail to compile.
struct MetadataValueToPython {
    py::object operator()(int value) const { return py::int_(value); }
    py::object operator()(const std::string& value) const { return text(value); }
    py::object operator()(const ByteSegments& segments) const
    {
        py::list list;
        for (const auto& segment : segments)
            list.append(bytes(segment));
        return list;
    }
    py::object operator()(const std::shared_ptr<const PDF417::PDF417ResultMetadata>& record) const
    {
        py::dict out;
        out["segment_index"] = record->SegmentIndex();
        out["file_id"] = text(record->FileId());
        out["last_segment"] = record->IsLastSegment();
        // None when the record carries no optional data.
        out["optional_data"] = record->OptionalData() ? py::cast(*record->OptionalData()) : py::none();
        return out;
    }
    py::object operator()(const std::shared_ptr<const Aztec::AztecResultMetadata>& record) const
    {
        py::dict out;
        out["compact"] = record->Compact();
        out["datablocks"] = record->Datablocks();
        out["layers"] = record->Layers();
        return out;
    }
    // A list of (application identifier, value) tuples keeps the reader's order and any repeated
    // identifier, which a dict keyed by identifier would collapse.
    py::object operator()(const std::shared_ptr<const OneD::RSS::Expanded::RSSExpandedResultMetadata>& record) const
    {
        py::list fields;
        for (const auto& field : record->Fields())
            fields.append(py::make_tuple(text(field.ApplicationIdentifier), text(field.Value)));
        py::dict out;
        out["fields"] = fields;
        return out;
    }
};

// The alternatives are tried as str, list of str and bool; anything else is read as double, and
// std::get throws std::bad_variant_access if the field holds some other type.
py::object parsedValue(const Cli::ParsedField& field)
{
    if (const auto* value = std::get_if<std::string>(&field.value))
        return text(*value);
    if (const auto* list = std::get_if<std::vector<std::string>>(&field.value)) {
        py::list out;
        for (const auto& entry : *list)
            out.append(text(entry));
        return out;
    }
    if (const auto* flag = std::get_if<bool>(&field.value))
        return py::bool_(*flag);
    return py::float_(std::get<double>(field.value));
}

} // namespace

py::dict resultFields(const Result& result)
{
    py::dict out;
    // Text and raw bytes are each optional; an absent one becomes None.
    out["text"] = result.Text() ? py::object(text(*result.Text())) : py::none();
    out["bytes"] = result.RawBytes() ? py::object(bytes(*result.RawBytes())) : py::none();
    out["format"] = std::string(toString(result.barcodeFormat()));
    py::list points;
    for (const auto& point : result.resultPoints())
        points.append(point ? py::object(py::make_tuple(point->X(), point->Y())) : py::none());
    out["points"] = points;
    // Results without an ORIENTATION entry report 0.
    out["orientation"] = result.metadataValue<int>(ResultMetadataType::ORIENTATION).value_or(0);
    py::dict metadata;
    // With no metadata at all the "metadata" dict stays empty.
    if (const auto& entries = result.ResultMetadata())
        for (const auto& [type, value] : *entries)
            metadata[py::str(lowerCase(toString(type)))] = std::visit(MetadataValueToPython{}, value);
    out["metadata"] = metadata;
    return out;
}

py::dict parsedContent(const std::string& content, BarcodeFormat format)
{
    // The Result carries only the content and the format, with no raw bytes and no points; the
    // format is what the parsers see of the symbology.
    const Result result(content, std::nullopt, {}, format);
    py::dict out;
    // Keys become dict keys, so a key that appears twice keeps its last value.
    for (const auto& field : Cli::parsedFields(result))
        out[py::str(field.key)] = parsedValue(field);
    return out;
}

} // namespace Barvik::Python
