/*
 * Checks a folder of test images against its expected.tsv and counts correct reads per category.
 * readExpectedTsv takes column positions from the first non-empty line and turns every later row
 * into an entry. runImageSet checks that each minimum names a listed category and each category
 * has a minimum, then decodes every image twice, with default settings and with try-harder,
 * tallying correct reads and counting misreads. Failures are gathered into one report printed
 * after the per-category counts, and minimums are checked last, so the whole report appears even
 * when a category falls short.
 */
#include "ImageSetRunner.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

namespace Barvik::Test {

namespace {

// Empty cells are kept: "a\t\tb" gives {"a", "", "b"}, a trailing tab an empty last cell, and an
// empty line one empty cell.
std::vector<std::string> splitTabs(const std::string& line)
{
    std::vector<std::string> cells;
    std::string::size_type start = 0;
    while (true) {
        const auto tab = line.find('\t', start);
        cells.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return cells;
        start = tab + 1;
    }
}

std::string unescape(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (text[++i]) {
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case '\\': out += '\\'; break;
        default: out += '\\'; out += text[i]; break;
        }
    }
    return out;
}

struct Tally {
    int total = 0;
    int passedDefault = 0;
    int passedTryHarder = 0;
};

// Decodes one image; returns an empty string when it was read correctly, else what went wrong.
// `misread` is set when a result with a wrong format or text came back.
std::string check(const std::string& folder, const ImageSetEntry& entry, DecodeSettings settings, bool& misread)
{
    misread = false;
    // `settings` is a copy, so setting tryInverted from the category here never reaches the
    // caller.
    settings.tryInverted = entry.category == "inverted";
    const auto path = imagePath(folder + "/" + entry.file);
    // A missing image is a test failure as well as a report line, but not a misread.
    if (!std::filesystem::is_regular_file(path)) {
        ADD_FAILURE() << "image missing: " << path;
        return "image missing";
    }
    try {
        const auto result = decodeFile(path, settings);
        if (!result)
            return "nothing found";
        const std::string format(toString(result->barcodeFormat()));
        const std::string text = result->Text().value_or("");
        // Correct only when both the format name and the text match exactly.
        if (format == entry.format && text == entry.text)
            return {};
        misread = true;
        return "read " + format + " \"" + text + "\"";
    } catch (const std::exception& e) {
        return std::string("exception: ") + e.what();
    }
}

} // namespace

std::vector<ImageSetEntry> readExpectedTsv(const std::string& path)
{
    std::vector<ImageSetEntry> entries;
    std::ifstream in(path);
    // An unopenable file gives one failure and an empty list, on which runImageSet's ASSERT_FALSE
    // stops.
    if (!in) {
        ADD_FAILURE() << "cannot open " << path;
        return entries;
    }
    std::string line;
    std::map<std::string, std::size_t> column;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        // Strips the carriage return of CRLF files, so it never ends up in the last cell.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        const auto cells = splitTabs(line);
        if (column.empty()) {
            // Header names map to their positions; a repeated name keeps its last position.
            for (std::size_t i = 0; i < cells.size(); ++i)
                column[cells[i]] = i;
            for (const char* name : {"file", "format", "text", "category"})
                if (!column.contains(name)) {
                    ADD_FAILURE() << path << ": header has no column '" << name << "'";
                    return entries;
                }
            continue;
        }
        auto cell = [&](const char* name) {
            // All four names exist once the header passed, so operator[] adds nothing; a short row
            // gives empty strings for missing cells.
            const auto i = column[name];
            return i < cells.size() ? cells[i] : std::string();
        };
        ImageSetEntry entry{cell("file"), cell("format"), unescape(cell("text")), cell("category")};
        // Only the text may be empty; incomplete rows are reported and skipped.
        if (entry.file.empty() || entry.format.empty() || entry.category.empty()) {
            ADD_FAILURE() << path << ":" << lineNumber << ": incomplete row";
            continue;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

void runImageSet(const std::string& folder, const std::vector<CategoryMinimum>& minimums,
                 const ImageSetOptions& options)
{
    const auto entries = readExpectedTsv(imagePath(folder + "/expected.tsv"));
    ASSERT_FALSE(entries.empty()) << "no images listed for " << folder;

    std::map<std::string, Tally> tallies;
    for (const auto& entry : entries)
        ++tallies[entry.category].total;
    std::set<std::string> named;
    for (const auto& minimum : minimums) {
        named.insert(minimum.category);
        const auto found = tallies.find(minimum.category);
        if (found == tallies.end()) {
            ADD_FAILURE() << folder << ": no images in category '" << minimum.category << "'";
            continue;
        }
        // A minimum above the category's image count could never be met.
        EXPECT_LE(std::max(minimum.minDefault, minimum.minTryHarder), found->second.total)
            << folder << ": minimum above the image count of category '" << minimum.category << "'";
    }
    for (const auto& [category, tally] : tallies)
        EXPECT_TRUE(named.contains(category)) << folder << ": no minimum given for category '" << category << "'";

    std::ostringstream report;
    for (const bool tryHarder : {false, true}) {
        const char* pass = tryHarder ? "try-harder" : "default";
        DecodeSettings settings;
        settings.tryHarder = tryHarder;
        settings.formats = options.formats;
        int misreads = 0;
        for (const auto& entry : entries) {
            bool misread = false;
            const auto failure = check(folder, entry, settings, misread);
            // The bool adds 0 or 1.
            misreads += misread;
            if (failure.empty())
                ++(tryHarder ? tallies[entry.category].passedTryHarder : tallies[entry.category].passedDefault);
            else
                report << "  " << pass << ": " << entry.file << " (" << entry.category << ", expected \""
                       << entry.text << "\"): " << failure << '\n';
        }
        // Misreads are limited per pass, not across both.
        EXPECT_LE(misreads, options.maxMisreads) << folder << ", " << pass << ": results with a wrong format or text";
    }

    std::cout << folder << " images (correct reads, default / try-harder):\n";
    for (const auto& [category, tally] : tallies)
        std::cout << "  " << category << ": " << tally.passedDefault << " / " << tally.passedTryHarder << " of "
                  << tally.total << '\n';
    std::cout << report.str();

    for (const auto& minimum : minimums) {
        const auto found = tallies.find(minimum.category);
        // Categories with no images were already reported above.
        if (found == tallies.end())
            continue;
        EXPECT_GE(found->second.passedDefault, minimum.minDefault)
            << folder << ": category '" << minimum.category << "' with default options";
        EXPECT_GE(found->second.passedTryHarder, minimum.minTryHarder)
            << folder << ": category '" << minimum.category << "' with try-harder";
    }
}

} // namespace Barvik::Test
