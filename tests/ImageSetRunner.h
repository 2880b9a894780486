#pragma once
// Table-driven image tests: decode every image a folder's expected.tsv lists and require a minimum
// number of correct reads per category, once with default options and once with try-harder.
//
//     TEST(Code39Images, ReadsImageSet)
//     {
//         runImageSet("code39", {{"clean", 5, 5}, {"rotated", 2, 6}, ...});
//     }
//
// tests/images/<folder>/expected.tsv is written by tests/images/make_images.py: a header line, then
// file, format (as toString(BarcodeFormat) writes it), expected text (with \\ \t \n \r escaped)
// and category. Images of the category "inverted" are decoded with tryInverted in both passes.

#include "barvik/core/BarcodeFormat.h"

#include <string>
#include <vector>

namespace Barvik::Test {

struct CategoryMinimum {
    std::string category;
    int minDefault = 0;   ///< correct reads required with default options
    int minTryHarder = 0; ///< correct reads required with try-harder
};

struct ImageSetOptions {
    BarcodeFormatList formats; ///< restricts the reader; empty: every format
    int maxMisreads = 0;       ///< tolerated results with a wrong format or text, per pass
};

struct ImageSetEntry {
    std::string file;
    std::string format;
    std::string text;
    std::string category;
};

/// Reads an expected.tsv; a malformed file is reported as a test failure and gives what could be read.
std::vector<ImageSetEntry> readExpectedTsv(const std::string& path);

/// Runs both passes over tests/images/<folder> and checks the minimums with gtest assertions. Every
/// category of the set must have an entry in `minimums` and vice versa.
void runImageSet(const std::string& folder, const std::vector<CategoryMinimum>& minimums,
                 const ImageSetOptions& options = {});

} // namespace Barvik::Test
