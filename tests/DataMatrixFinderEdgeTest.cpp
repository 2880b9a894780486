// The finder-edge search on images that hold no symbol: shapes that look like parts of one (a
// solid L, a filled square, stripes, a checkerboard) and degenerate sizes. It must hand nothing
// decodable on, whatever it samples, and never read outside the image (the sanitizer build).

#include "barvik/common/BitMatrix.h"
#include "barvik/datamatrix/DataMatrixWriter.h"
#include "barvik/datamatrix/decoder/Decoder.h"
#include "barvik/datamatrix/detector/FinderEdgeDetector.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

using namespace Barvik;

namespace {

Common::BitMatrix draw(int width, int height, const std::function<bool(int, int)>& dark)
{
    Common::BitMatrix image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (dark(x, y))
                image.set(x, y);
    return image;
}

} // namespace

TEST(DataMatrixFinderEdges, FindsNothingWithoutASymbol)
{
    struct Case {
        std::string name;
        Common::BitMatrix image;
        bool looksLikeASymbol; // its outline passes, so grids are sampled and rejected by the decoder
    };
    const Case cases[] = {
        {"one pixel", draw(1, 1, [](int, int) { return true; }), false},
        {"all dark", draw(80, 60, [](int, int) { return true; }), false},
        {"all light", draw(80, 60, [](int, int) { return false; }), false},
        {"solid L", draw(120, 120, [](int x, int y) { return (x >= 20 && x < 24 && y >= 20 && y < 100) ||
                                                            (y >= 96 && y < 100 && x >= 20 && x < 100); }), false},
        {"filled square at the border", draw(100, 100, [](int x, int y) { return x < 60 && y < 60; }), false},
        {"stripes", draw(90, 90, [](int x, int) { return (x / 3) % 2 == 0; }), false},
        {"checkerboard", draw(96, 96, [](int x, int y) { return ((x / 4) + (y / 4)) % 2 == 0; }), false},
        {"L with a dotted frame",
         draw(100, 100, [](int x, int y) {
             const bool inside = x >= 10 && x < 90 && y >= 10 && y < 90;
             return inside && (x < 14 || y >= 86 || (y < 14 && (x / 4) % 2 == 0) || (x >= 86 && (y / 4) % 2 == 1));
         }),
         true},
    };
    const Datamatrix::Internal::Decoder decoder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int sampled = 0;
        const bool found = Datamatrix::Internal::searchByFinderEdges(
            c.image, 48, [&](const Common::DetectorResult& detected) {
                ++sampled;
                return decoder.decode(detected.Bits()).has_value();
            });
        EXPECT_FALSE(found);
        if (c.looksLikeASymbol) {
            EXPECT_GT(sampled, 0);
        }
    }
}

namespace {

// `symbol` with modules of `module` pixels at (left, top) of a canvas whose other pixels are
// independent coin flips, as a flat area thresholded at its own mean comes out.
Common::BitMatrix symbolOnNoise(const Common::BitMatrix& symbol, int module, int width, int height, int left, int top)
{
    std::mt19937 random(7);
    const int quietZone = 2 * module;
    return draw(width, height, [&](int x, int y) {
        const int sx = (x - left) / module;
        const int sy = (y - top) / module;
        if (x >= left && y >= top && sx < symbol.Width() && sy < symbol.Height())
            return symbol.get(sx, sy);
        const bool quiet = x >= left - quietZone && y >= top - quietZone
                           && x < left + symbol.Width() * module + quietZone
                           && y < top + symbol.Height() * module + quietZone;
        return !quiet && (random() & 1) != 0;
    });
}

} // namespace

// Noise cells are left out of the patch search; the symbol among them is still found, and the
// noise costs no dark runs.
TEST(DataMatrixFinderEdges, FindsASymbolAmidPixelNoise)
{
    // One module per pixel, without a quiet zone.
    const Common::BitMatrix symbol =
        Datamatrix::DataMatrixWriter().encode("Amid the noise", BarcodeFormat::DATA_MATRIX, 0, 0, nullptr);
    const Datamatrix::Internal::Decoder decoder;
    for (const int module : {2, 3}) {
        SCOPED_TRACE(module);
        const Common::BitMatrix image = symbolOnNoise(symbol, module, 320, 240, 97, 61);
        Datamatrix::Internal::NoiseCells noise;
        noise.compute(image);
        int noisyCells = 0;
        for (int y = 0; y < image.Height(); y += Datamatrix::Internal::NoiseCells::CELL_ROWS)
            for (int w = 0; w < image.RowSize(); ++w)
                noisyCells += noise.noisy(w, y) ? 1 : 0;
        // Most of the canvas is noise; no cell the symbol lies in is.
        EXPECT_GT(noisyCells, 40);
        for (int y = 61; y < 61 + symbol.Height() * module; ++y)
            for (int x = 97; x < 97 + symbol.Width() * module; x += 32)
                EXPECT_FALSE(noise.noisy(x / 32, y)) << x << "," << y;

        std::string text;
        Datamatrix::Internal::FinderEdgeScratch scratch;
        const bool found = Datamatrix::Internal::searchByFinderEdges(
            image, Datamatrix::Internal::FinderEdgeSearch{16, true, false, true}, scratch,
            [&](const Common::DetectorResult& detected) {
                const auto decoded = decoder.decode(detected.Bits());
                if (decoded)
                    text = decoded->Text().value_or("");
                return decoded.has_value();
            });
        EXPECT_TRUE(found);
        EXPECT_EQ(text, "Amid the noise");
    }
}
