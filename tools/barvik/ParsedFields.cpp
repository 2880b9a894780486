/*
 * Turns a decoded Result into a flat list of named fields and renders that list either as one JSON
 * object or as indented text lines. parsedFields runs the content parser once and adds "type"
 * first. It then lets addFields pick the concrete parsed-result class through a chain of
 * dynamic_casts and append that class's fields through FieldList, and adds "display" last.
 * FieldList's add overloads decide what gets dropped: absent optionals and non-finite numbers
 * leave no field, while absent entries inside a list become empty texts. parsedJson and parsedText
 * walk the same list and format each variant alternative alike, differing in framing and in the
 * text form skipping "display".
 */
#include "ParsedFields.h"

#include "Json.h"

#include "barvik/client_result/AddressBookParsedResult.h"
#include "barvik/client_result/CalendarParsedResult.h"
#include "barvik/client_result/EmailAddressParsedResult.h"
#include "barvik/client_result/ExpandedProductParsedResult.h"
#include "barvik/client_result/GeoParsedResult.h"
#include "barvik/client_result/ProductParsedResult.h"
#include "barvik/client_result/ResultParser.h"
#include "barvik/client_result/SMSParsedResult.h"
#include "barvik/client_result/TelParsedResult.h"
#include "barvik/client_result/TextHelpers.h"
#include "barvik/client_result/TextParsedResult.h"
#include "barvik/client_result/URIParsedResult.h"
#include "barvik/client_result/VINParsedResult.h"
#include "barvik/client_result/WifiParsedResult.h"

#include <cmath>
#include <cstdio>

namespace Barvik::Cli {

namespace {

using namespace Client::Result;

// Keeps fields in the order they are added and never checks keys, so adding the same key twice
// yields two fields.
class FieldList {
public:
    void add(std::string key, const OptionalString& value)
    {
        // An absent optional adds nothing, so the output has no such key at all rather than an
        // empty or null value.
        if (value)
            fields_.push_back({std::move(key), *value});
    }
    void add(std::string key, const std::string& value) { fields_.push_back({std::move(key), value}); }
    // Without this overload a string literal would bind to the bool overload, because
    // pointer-to-bool is a standard conversion and beats the user-defined conversion to
    // std::string.
    void add(std::string key, const char* value) { fields_.push_back({std::move(key), std::string(value)}); }
    void add(std::string key, const OptionalStrings& values)
    {
        if (values)
            fields_.push_back({std::move(key), *values});
    }
    // Keeps the list's length and order: an absent entry becomes an empty text, so {"a", nullopt,
    // "c"} gives ["a", "", "c"] and positions still match the source list.
    void add(std::string key, const std::vector<OptionalString>& values)
    {
        std::vector<std::string> list;
        for (const auto& value : values)
            list.push_back(value.value_or(""));
        fields_.push_back({std::move(key), std::move(list)});
    }
    // Unwraps the optional and hands the inner value to the matching overload; an absent value
    // adds nothing.
    void add(std::string key, const OptionalTypes& values)
    {
        if (values)
            add(std::move(key), *values);
    }
    void add(std::string key, bool value) { fields_.push_back({std::move(key), value}); }
    void add(std::string key, double value)
    {
        // NaN and infinities have no JSON form, so such a number leaves the field out instead of
        // producing an invalid token.
        if (std::isfinite(value))
            fields_.push_back({std::move(key), value});
    }
    // Moves the list out and leaves the FieldList in an unspecified state, so call it once, after
    // the last add.
    std::vector<ParsedField> take() { return std::move(fields_); }

private:
    std::vector<ParsedField> fields_;
};

// Writes YYYY-MM-DDTHH:MM:SS with no zone and no fraction. Flooring to days keeps times before the
// epoch on the right date: one second before it floors to the previous day and gives 23:59:59,
// where truncation would give a negative time of day.
std::string isoLocalTime(LocalDateTime time)
{
    const auto days = std::chrono::floor<std::chrono::days>(time);
    const std::chrono::year_month_day date{days};
    const std::chrono::hh_mm_ss clock{std::chrono::floor<std::chrono::seconds>(time - days)};
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return buffer;
}

// Adds only the fields of the first type whose cast succeeds. A parsed type not listed adds
// nothing, leaving just "type" and "display". If a listed class derived from an earlier one, the
// earlier branch would catch it first.
void addFields(const ParsedResult& parsed, FieldList& out)
{
    if (const auto* r = dynamic_cast<const TextParsedResult*>(&parsed)) {
        out.add("text", r->Text());
    } else if (const auto* r = dynamic_cast<const URIParsedResult*>(&parsed)) {
        out.add("uri", r->URI());
        out.add("title", r->Title());
        out.add("possibly_malicious", r->PossiblyMaliciousURI());
    } else if (const auto* r = dynamic_cast<const EmailAddressParsedResult*>(&parsed)) {
        out.add("address", r->EmailAddress());
        out.add("subject", r->Subject());
        out.add("body", r->Body());
        out.add("mailto", r->MailtoURI());
    } else if (const auto* r = dynamic_cast<const TelParsedResult*>(&parsed)) {
        out.add("number", r->Number());
        out.add("tel_uri", r->TelURI());
        out.add("title", r->Title());
    } else if (const auto* r = dynamic_cast<const SMSParsedResult*>(&parsed)) {
        // Wrapping Numbers() as a present optional makes the field appear even when the list is
        // empty.
        out.add("numbers", OptionalStrings(r->Numbers()));
        out.add("vias", r->Vias());
        out.add("subject", r->Subject());
        out.add("body", r->Body());
        out.add("sms_uri", r->SMSURI());
    } else if (const auto* r = dynamic_cast<const GeoParsedResult*>(&parsed)) {
        out.add("latitude", r->Latitude());
        out.add("longitude", r->Longitude());
        out.add("altitude", r->Altitude());
        out.add("query", r->Query());
        out.add("geo_uri", r->GeoURI());
    } else if (const auto* r = dynamic_cast<const WifiParsedResult*>(&parsed)) {
        out.add("ssid", r->Ssid());
        out.add("encryption", r->NetworkEncryption());
        out.add("password", r->Password());
        out.add("hidden", r->Hidden());
    } else if (const auto* r = dynamic_cast<const ISBNParsedResult*>(&parsed)) {
        out.add("isbn", r->ISBN());
    } else if (const auto* r = dynamic_cast<const ProductParsedResult*>(&parsed)) {
        out.add("product_id", r->ProductID());
        out.add("normalized_product_id", r->NormalizedProductID());
    } else if (const auto* r = dynamic_cast<const ExpandedProductParsedResult*>(&parsed)) {
        out.add("product_id", r->ProductID());
        out.add("sscc", r->Sscc());
        out.add("lot_number", r->LotNumber());
        out.add("production_date", r->ProductionDate());
        out.add("packaging_date", r->PackagingDate());
        out.add("best_before_date", r->BestBeforeDate());
        out.add("expiration_date", r->ExpirationDate());
        out.add("weight", r->Weight());
        out.add("weight_type", r->WeightType());
        out.add("weight_increment", r->WeightIncrement());
        out.add("price", r->Price());
        out.add("price_increment", r->PriceIncrement());
        out.add("price_currency", r->PriceCurrency());
        // Each uncommon application identifier becomes "(AI)value", so AI "91" with value "ABC"
        // gives "(91)ABC". The field is added only when at least one such pair exists.
        std::vector<std::string> uncommon;
        for (const auto& [ai, value] : r->UncommonAIs())
            uncommon.push_back("(" + ai + ")" + value);
        if (!uncommon.empty())
            out.add("other_ais", OptionalStrings(std::move(uncommon)));
    } else if (const auto* r = dynamic_cast<const VINParsedResult*>(&parsed)) {
        out.add("vin", r->VIN());
        out.add("world_manufacturer_id", r->WorldManufacturerID());
        out.add("vehicle_descriptor_section", r->VehicleDescriptorSection());
        out.add("vehicle_identifier_section", r->VehicleIdentifierSection());
        out.add("country_code", r->CountryCode());
        // The year goes through the number overload, so it is printed by formatNumber like every
        // other number rather than as text.
        out.add("model_year", static_cast<double>(r->ModelYear()));
        // PlantCode is a single char, turned into a one-character text.
        out.add("plant_code", std::string(1, r->PlantCode()));
        out.add("sequential_number", r->SequentialNumber());
    } else if (const auto* r = dynamic_cast<const AddressBookParsedResult*>(&parsed)) {
        out.add("names", r->Names());
        out.add("nicknames", r->Nicknames());
        out.add("pronunciation", r->Pronunciation());
        out.add("phone_numbers", r->PhoneNumbers());
        out.add("phone_types", r->PhoneTypes());
        out.add("emails", r->Emails());
        out.add("email_types", r->EmailTypes());
        out.add("instant_messenger", r->InstantMessenger());
        out.add("note", r->Note());
        out.add("addresses", r->Addresses());
        out.add("address_types", r->AddressTypes());
        out.add("org", r->Org());
        out.add("birthday", r->Birthday());
        out.add("title", r->Title());
        out.add("urls", r->URLs());
        out.add("geo", r->Geo());
    } else if (const auto* r = dynamic_cast<const CalendarParsedResult*>(&parsed)) {
        out.add("summary", r->Summary());
        out.add("start", isoLocalTime(r->Start()));
        out.add("start_all_day", r->isStartAllDay());
        // Start is always written; the end and its all-day flag appear only when the event has an
        // end.
        if (r->End()) {
            out.add("end", isoLocalTime(*r->End()));
            out.add("end_all_day", r->isEndAllDay());
        }
        out.add("location", r->Location());
        out.add("organizer", r->Organizer());
        out.add("attendees", r->Attendees());
        out.add("description", r->Description());
        out.add("latitude", r->Latitude());
        out.add("longitude", r->Longitude());
    }
}

// Both outputs format numbers through this one helper, so JSON and text show the same digits.
std::string formatNumber(double value) { return TextHelpers::formatGeneral(value); }

} // namespace

std::vector<ParsedField> parsedFields(const Result& result)
{
    // Each call of parsedJson or parsedText goes through here, so each one parses the result
    // again.
    const auto parsed = ResultParser::parseResult(result);
    FieldList fields;
    fields.add("type", std::string(toString(parsed->Type())));
    addFields(*parsed, fields);
    fields.add("display", parsed->DisplayResult());
    return fields.take();
}

std::string parsedJson(const Result& result)
{
    // Keys and texts pass through jsonString, so any bytes in a symbol still give valid JSON.
    // Numbers are known to be finite because FieldList drops the others.
    std::string out = "{";
    bool first = true;
    for (const auto& field : parsedFields(result)) {
        out += first ? "" : ", ";
        first = false;
        out += jsonString(field.key) + ": ";
        if (const auto* text = std::get_if<std::string>(&field.value)) {
            out += jsonString(*text);
        } else if (const auto* list = std::get_if<std::vector<std::string>>(&field.value)) {
            out += "[";
            for (size_t i = 0; i < list->size(); ++i)
                out += (i ? ", " : "") + jsonString((*list)[i]);
            out += "]";
        } else if (const auto* flag = std::get_if<bool>(&field.value)) {
            out += *flag ? "true" : "false";
        } else {
            // The three other alternatives are ruled out above, so std::get on double cannot throw
            // here.
            out += formatNumber(std::get<double>(field.value));
        }
    }
    return out + "}";
}

std::string parsedText(const Result& result)
{
    std::string out;
    for (const auto& field : parsedFields(result)) {
        if (field.key == "display")
            continue; // the text line above already shows the content
        out += "  " + field.key + ": ";
        if (const auto* text = std::get_if<std::string>(&field.value)) {
            // Texts are quoted and escaped as in JSON, so line breaks inside a symbol do not split
            // the key's line.
            out += jsonString(*text);
        } else if (const auto* list = std::get_if<std::vector<std::string>>(&field.value)) {
            // Lists are written without brackets as comma-separated quoted texts; an empty list
            // leaves only "key: ".
            for (size_t i = 0; i < list->size(); ++i)
                out += (i ? ", " : "") + jsonString((*list)[i]);
        } else if (const auto* flag = std::get_if<bool>(&field.value)) {
            out += *flag ? "true" : "false";
        } else {
            out += formatNumber(std::get<double>(field.value));
        }
        out += "\n";
    }
    return out;
}

} // namespace Barvik::Cli
