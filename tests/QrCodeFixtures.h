/*
 * Holds module grids from an independent encoder as text art, with X for dark and . for light,
 * each row ending in a newline, plus helpers that turn them into test inputs. parseSymbol yields a
 * BitMatrix for the decoder tests. render draws a symbol as a grey pixel image with a quiet zone,
 * and readImage passes such an image through QRCodeReader over two binarizers. transpose gives the
 * mirrored grid. The helpers share no state and can be called in any order.
 */
#pragma once
// QR symbols written by an independent encoder (qrencode, no quiet zone; X dark, . light), and
// helpers to render a module matrix as a grey image and read it back through QRCodeReader.

#include "barvik/common/BitMatrix.h"
#include "barvik/common/GlobalHistogramBinarizer.h"
#include "barvik/common/HybridBinarizer.h"
#include "barvik/common/RGBLuminanceSource.h"
#include "barvik/core/BinaryBitmap.h"
#include "barvik/qrcode/QRCodeReader.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace Barvik::Test::QrFixtures {

// qrencode -l M "BARVIK 123"
constexpr std::string_view VERSION_1_M =
    "XXXXXXX.X.XXX.XXXXXXX\n"
    "X.....X..XX...X.....X\n"
    "X.XXX.X...X...X.XXX.X\n"
    "X.XXX.X.X.....X.XXX.X\n"
    "X.XXX.X.X.X.X.X.XXX.X\n"
    "X.....X.X.XX..X.....X\n"
    "XXXXXXX.X.X.X.XXXXXXX\n"
    "........X..XX........\n"
    "X...X.XXX..X.XXXXX..X\n"
    "...XX...X.XXX.......X\n"
    ".XX...XXXX.X..XXX...X\n"
    "XXXXXX....X..XX.XXXXX\n"
    "X..X.XXXX...XXXXXX...\n"
    "........X.X.XXXX.X..X\n"
    "XXXXXXX.X.X.XX..XX...\n"
    "X.....X...XXX..XX.XX.\n"
    "X.XXX.X.XX.X..X.X.X.X\n"
    "X.XXX.X..X.XX...XX.XX\n"
    "X.XXX.X....X..XX..X..\n"
    "X.....X...X..XXX.XX.X\n"
    "XXXXXXX.XXX.XXX..X.XX\n";

// qrencode -l L -v 7 "Version seven symbol, read from both version blocks."
constexpr std::string_view VERSION_7_L =
    "XXXXXXX..XX.XX.X..XXX.X..X.XXXX.XX..X.XXXXXXX\n"
    "X.....X.XX.X.XX...X.XXXXXXXX.......X..X.....X\n"
    "X.XXX.X...X.X.XX.XXXX.XX...X.X.X.X.X..X.XXX.X\n"
    "X.XXX.X.X.XXXXX...X..X..XX..X....X.XX.X.XXX.X\n"
    "X.XXX.X...X....X.XXXXXXXX..XXX.X.XXXX.X.XXX.X\n"
    "X.....X.X.XXXXX...XXX...XX..X.X.......X.....X\n"
    "XXXXXXX.X.X.X.X.X.X.X.X.X.X.X.X.X.X.X.XXXXXXX\n"
    ".........XXX..XX.XX.X...X...XX.XX.X.X........\n"
    "XXXXX.XXXXXX.XXX..XXXXXXXXX..X.X..X..X.X.X.X.\n"
    ".X.X.X..XXXXX...XXXXXXXXXX...XX.X..XXX.XXX.XX\n"
    "X..X.XX.XXX....XXX.X..X.X.X....X.XX...X....X.\n"
    "XX...X..X.XXXX..X......XXXX...X...X.XXX..X..X\n"
    ".XX...X.....X..X.X.X..X.X.XX.XXXXXX.X.XX..X..\n"
    "X......XXX..XX..X.X..X...XX...X.X.XX.XX...XX.\n"
    ".XX.XXXXXXX.X..XXX.X...XX..X.XXXXX.....X.X...\n"
    ".XX....XXXXX.X..X....X.X..XXXX..X.XX.X..XXXX.\n"
    "XX.XX.XX.X..X....X.X...X.X...XXX.X...X.......\n"
    "XX.XX......X.X.X..X..X..XX.XX.X..X.XXX....XXX\n"
    ".XX.X.X.X.X..XX...X...XX..X......XXXX.X..XXX.\n"
    "X.X.X...XX..X.XX.XXXXX.....X.X.X.X.X...X..XX.\n"
    "X.XXXXXXX.X..XX...X.XXXXXX..X......XXXXXXXXX.\n"
    ".X..X...XX.X...X.XXXX...X..XXX.X.X..X...X....\n"
    "...XX.X.XXX..XX...XXX.X.XX..X.X.....X.X.XXXXX\n"
    "X.X.X...X.XXX.XX.XXXX...XXX.X.X.X.X.X...XXX.X\n"
    "XXX.XXXXXXXXXXXX..X.XXXXXXX...X..X.XXXXXX..XX\n"
    "XXX..X......X...XXX.XXXX.X.X.XX..X..XX..XX..X\n"
    ".X..XXXX.X.XX..XXX.X..X...XX...X.XX.X..XX..X.\n"
    "....X..X..X.XX..X..XXXXXXXX...X...XX.X..XX..X\n"
    "..X..XX.XX.XX..X.X.XX.X.X.XX.XXXXXX..XXXX.XX.\n"
    ".XX.XX.XXX..XX..X.X..X.X.XX...X.X.X.X.X..X.X.\n"
    "X..XX.XX.X.XX..XXX..X.XXX..X.XXXXX.XX...XX...\n"
    ".XXX.X...X..XX..X....XX.XXXXX.X.XX....XX.XXX.\n"
    ".X...XX.XXX.X....X..XX.XX.XX...X.X.XXXX......\n"
    "X..X.X.XX.XX.X.X..X..X..X..X.XXX...X..XX..XX.\n"
    "....X.X.X.X..XX...X.XX....XXX.....XX.XX..XXX.\n"
    ".XXXX..X.X.X..XX.XX....XX..X.X.X.X.X...X..X..\n"
    "X..XX.X.....XXX...X.XXXXXX..X.......XXXXXXXX.\n"
    "........XX.X...X.XX.X...X..XXX.X.X.XX...XX...\n"
    "XXXXXXX.XXX..XX...X.X.X.XX..X.X....XX.X.X..XX\n"
    "X.....X..XXX..XX.XXXX...X..XXX..XX..X...X.X.X\n"
    "X.XXX.X.X.XXXXXX..XXXXXXX....X.X.XX.XXXXX..XX\n"
    "X.XXX.X.X.X.X...XXX.XX...X.X.XXX...XX...XX.XX\n"
    "X.XXX.X.XX.XX..XXX.XX...X.X..X.X.XX.X........\n"
    "X.....X.X...XX..X.....X.XXX...X...XXXX.X.X...\n"
    "XXXXXXX.X..XX..X.X.XXXXX..XX.XXXXXX.XXXX..XX.\n";

// First of the symbols of: qrencode -S -v 1 -l L "STRUCTURED APPEND SPLITS THIS TEXT INTO SEVERAL SYMBOLS 0123456789"
constexpr std::string_view STRUCTURED_APPEND_1 =
    "XXXXXXX.XXXX..XXXXXXX\n"
    "X.....X.X...X.X.....X\n"
    "X.XXX.X..X..X.X.XXX.X\n"
    "X.XXX.X...XXX.X.XXX.X\n"
    "X.XXX.X.XX.X..X.XXX.X\n"
    "X.....X.X.XX..X.....X\n"
    "XXXXXXX.X.X.X.XXXXXXX\n"
    "........X.X.X........\n"
    "XXX..XX.XXXX.XXXX..XX\n"
    ".XXX...XX...X..XX...X\n"
    "...XX.XXX.X.XXXX.XXXX\n"
    "X.XX.X..X.X...X.X.XXX\n"
    "...X.XXX.XX.XX..XX..X\n"
    "........X..X..X.XXXX.\n"
    "XXXXXXX...XX.XX...XXX\n"
    "X.....X.XX.XX......XX\n"
    "X.XXX.X..X.....X.XXXX\n"
    "X.XXX.X..XXX.XX.X.X..\n"
    "X.XXX.X.X.XXXXXX..XXX\n"
    "X.....X.X.XX..XXX.XXX\n"
    "XXXXXXX.X.X....X..XXX\n";

// Dark is "X" and light "."; the optional from BitMatrix::parse is dereferenced directly, so the
// art must parse.
inline Common::BitMatrix parseSymbol(std::string_view art)
{
    return *Common::BitMatrix::parse(art, "X", ".");
}

/// A grey image of `symbol` with `modulePixels` per module and `quietZone` light modules around it.
struct GreyImage {
    // Width and height are in pixels. Pixels are row-major, width × height bytes, with 0 dark and
    // 255 light.
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

inline GreyImage render(const Common::BitMatrix& symbol, int modulePixels, int quietZone)
{
    GreyImage image;
    // Example: 21 modules at 4 pixels each with a quiet zone of 4 give (21 + 8) × 4 = 116 pixels a
    // side.
    image.width = (symbol.Width() + 2 * quietZone) * modulePixels;
    image.height = (symbol.Height() + 2 * quietZone) * modulePixels;
    // Starts all light, so the quiet zone and light modules need no drawing and only dark modules
    // are painted.
    image.pixels.assign(static_cast<size_t>(image.width) * static_cast<size_t>(image.height), 255);
    for (int y = 0; y < symbol.Height(); ++y) {
        for (int x = 0; x < symbol.Width(); ++x) {
            if (!symbol.get(x, y))
                continue;
            for (int dy = 0; dy < modulePixels; ++dy) {
                // Module (x, y) covers an m × m square whose top-left pixel is ((x + q) × m, (y +
                // q) × m), where m is modulePixels and q is quietZone. With m = 4 and q = 4,
                // module (0, 0) starts at pixel 16.
                const int py = (y + quietZone) * modulePixels + dy;
                for (int dx = 0; dx < modulePixels; ++dx) {
                    const int px = (x + quietZone) * modulePixels + dx;
                    // The row-major index py × width + px is computed in size_t.
                    image.pixels[static_cast<size_t>(py) * static_cast<size_t>(image.width) + static_cast<size_t>(px)] = 0;
                }
            }
        }
    }
    return image;
}

inline std::optional<Result> readImage(const GreyImage& image, const DecodeHints* hints = nullptr)
{
    // One luminance source built from the grey bytes feeds both binarizers below.
    const auto source = Common::RGBLuminanceSource::fromLuminances(image.pixels, image.width, image.height);
    // BinaryBitmap receives the hybrid binarizer first and the global histogram one second.
    BinaryBitmap bitmap(std::make_unique<Common::HybridBinarizer>(source),
                        std::make_unique<Common::GlobalHistogramBinarizer>(source));
    QrCode::QRCodeReader reader;
    // hints defaults to null, and the reader's optional result is returned as it is.
    return reader.decode(bitmap, hints);
}

/// The symbol transposed (a mirror image about the main diagonal).
inline Common::BitMatrix transpose(const Common::BitMatrix& symbol)
{
    // Width and height swap places, so non-square input keeps every module: (x, y) goes to (y, x).
    Common::BitMatrix result(symbol.Height(), symbol.Width());
    for (int y = 0; y < symbol.Height(); ++y)
        for (int x = 0; x < symbol.Width(); ++x)
            if (symbol.get(x, y))
                result.set(y, x);
    return result;
}

} // namespace Barvik::Test::QrFixtures
