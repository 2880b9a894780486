// Decodes a synthetic Code 39 symbol through the installed headers and library.
#include <barvik/core/BarcodeReader.h>
#include <barvik/oned/Code39Reader.h>

#include <cstdio>
#include <string>
#include <vector>

int main()
{
    using Barvik::OneD::Code39Reader;
    const std::string symbol = "*BARVIK*";
    // Brace initialisation makes one run of 20, not 20 runs: the white quiet zone in front of the
    // symbol.
    std::vector<int> runs{20};
    for (size_t c = 0; c < symbol.size(); ++c) {
        const int pattern = Code39Reader::CHARACTER_ENCODINGS[Code39Reader::ALPHABET_STRING.find(symbol[c])];
        // Each character has nine elements, read from bit 8 down. A set bit is a wide run of 6, a
        // clear bit a narrow run of 2, followed by a narrow white gap of 2.
        for (int element = 8; element >= 0; --element)
            runs.push_back((pattern >> element) & 1 ? 6 : 2);
        runs.push_back(2);
    }
    // The last inter-character gap becomes the trailing quiet zone. With Code 39's three wide
    // elements per character this gives 20 + 8 × 32 − 2 + 20 = 294 columns.
    runs.back() = 20;
    int width = 0;
    for (int run : runs)
        width += run;
    const int height = 40;
    std::vector<uint8_t> greys(static_cast<size_t>(width * height), 255);
    for (int y = 0; y < height; ++y) {
        int x = 0;
        for (size_t i = 0; i < runs.size(); ++i) {
            // Runs alternate white and black from the leading quiet zone, so odd indices are bars.
            // Every character plus its gap adds ten runs, which keeps each character's first
            // element on an odd index.
            for (int k = 0; k < runs[i]; ++k, ++x)
                if (i % 2 == 1)
                    greys[static_cast<size_t>(y * width + x)] = 0;
        }
    }
    Barvik::BarcodeReader reader;
    const auto result = reader.Decode(greys, width, height, Barvik::BitmapFormat::Gray8);
    // Any failure, either no result or different text, exits with status 1.
    if (!result || *result->Text() != "BARVIK") {
        std::puts("consumer: decoding failed");
        return 1;
    }
    std::printf("consumer: %s\n", result->Text()->c_str());
    return 0;
}
