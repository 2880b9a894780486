#pragma once
// Image file reading and writing for the command-line tool, tests and benchmarks. Kept out of
// the library: the library takes pixel buffers, never files.

#include <cstdint>
#include <cstdio>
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
/// Images above `maxPixels` are rejected; truncated or corrupt data throws ImageError.
Image decode(std::span<const uint8_t> data, int64_t maxPixels = int64_t{1} << 27);
/// Reads a file ("-" for standard input) as it decodes it: the header is checked, and a size
/// above `maxPixels` refused, before the body is read.
Image load(const std::string& path, int64_t maxPixels = int64_t{1} << 27);
/// Whether the file starts like an image `load` reads (or cannot be opened, so that the caller
/// names the failure).
bool looksLikeImage(const std::string& path);

/// Write an 8-bit grey or RGB(A) image as PNG, a grey image as binary PGM or PBM (grey below 128
/// is black) to an open file. Failures throw ImageError; see closeChecked for the end.
void writePng(FILE* file, const Image& image);
void writePgm(FILE* file, const Image& image);
void writePbm(FILE* file, const Image& image);
/// Flushes and closes `file`, throwing ImageError (naming `name`) when either fails.
void closeChecked(FILE* file, const std::string& name);

/// Writes a PNG file.
void savePng(const std::string& path, const Image& image);

} // namespace Barvik::ImageIO
