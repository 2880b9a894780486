#pragma once
// Image file reading and writing for the command-line tool, tests and benchmarks. Kept out of
// the library: the library takes pixel buffers, never files.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace Barvik::ImageIO {

struct Image {
    int width = 0;
    int height = 0;
    int channels = 0; // 1 = grey, 3 = RGB
    std::vector<uint8_t> pixels;
};

/// Thrown for unreadable, truncated or unsupported files; the message says why.
class ImageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Decodes PNG, JPEG, PGM or PPM (binary or ASCII) from memory, told apart by their signature.
/// Images above `maxPixels` are rejected.
Image decode(std::span<const uint8_t> data, int64_t maxPixels = int64_t{1} << 27);
/// Reads a file ("-" for standard input) and decodes it.
Image load(const std::string& path, int64_t maxPixels = int64_t{1} << 27);
std::vector<uint8_t> readFile(const std::string& path);

/// Writes an 8-bit grey or RGB(A) image as PNG.
void savePng(const std::string& path, const Image& image);
/// Writes a grey image as binary PGM.
void savePgm(const std::string& path, const Image& image);
/// Writes a grey image as binary PBM (grey below 128 is black).
void savePbm(const std::string& path, const Image& image);

} // namespace Barvik::ImageIO
