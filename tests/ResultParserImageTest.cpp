// Content interpretation end to end: symbols made by independent encoders are decoded and the text
// parsed, through the library and through `barvik decode --parse`. tests/images/parse/expected.tsv
// names the expected ParsedResultType in its category column.

#include "ImageSetRunner.h"
#include "TestSupport.h"

#include "barvik/client_result/ResultParser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

using namespace Barvik;

TEST(ResultParserImageTest, EveryTypeFromARealSymbol)
{
    const auto entries = Barvik::Test::readExpectedTsv(Barvik::Test::imagePath("parse/expected.tsv"));
    ASSERT_GE(entries.size(), 12u);
    for (const auto& entry : entries) {
        const auto result = Barvik::Test::decodeFile(Barvik::Test::imagePath("parse/" + entry.file), {});
        ASSERT_TRUE(result) << entry.file;
        EXPECT_EQ(result->Text(), entry.text) << entry.file;
        const auto parsed = Client::Result::ResultParser::parseResult(*result);
        EXPECT_EQ(toString(parsed->Type()), entry.category) << entry.file;
    }
}

TEST(ResultParserImageTest, DecodeCommandAddsTheReading)
{
    const std::filesystem::path tool = Barvik::Test::toolPath();
    if (tool.empty() || !std::filesystem::exists(tool))
        GTEST_SKIP() << "the tool is not built next to the tests";
    const std::string output =
        Barvik::Test::runCommand(Barvik::Test::shellQuote(tool.string()) + " decode --json --parse " +
                                 Barvik::Test::shellQuote(Barvik::Test::imagePath("parse/wifi.png")))
            .output;
    EXPECT_NE(output.find(R"("parsed": {"type": "WIFI", "ssid": "Barvik Lab", "encryption": "WPA", )"
                          R"("password": "c0rrect horse", "hidden": true)"),
              std::string::npos)
        << output;
}
