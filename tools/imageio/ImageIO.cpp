#include "ImageIO.h"

#include <png.h>
#include <stdio.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>

namespace Barvik::ImageIO {
namespace {

void checkSize(int64_t width, int64_t height, int64_t maxPixels)
{
    if (width < 1 || height < 1)
        throw ImageError("image has no pixels");
    if (width * height > maxPixels)
        throw ImageError("image is too large (" + std::to_string(width) + "x" + std::to_string(height) + ")");
}

// ---- PNG -------------------------------------------------------------------------------------

struct PngReadState {
    std::span<const uint8_t> data;
    size_t offset = 0;
};

void pngRead(png_structp png, png_bytep out, png_size_t length)
{
    auto* state = static_cast<PngReadState*>(png_get_io_ptr(png));
    if (state->data.size() - state->offset < length)
        png_error(png, "truncated file");
    std::memcpy(out, state->data.data() + state->offset, length);
    state->offset += length;
}

[[noreturn]] void pngFail(png_structp, png_const_charp message) { throw ImageError(std::string("PNG: ") + message); }
void pngWarn(png_structp, png_const_charp) {}

Image decodePng(std::span<const uint8_t> data, int64_t maxPixels)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFail, pngWarn);
    png_infop info = png_create_info_struct(png);
    struct Cleanup {
        png_structp& png;
        png_infop& info;
        ~Cleanup() { png_destroy_read_struct(&png, &info, nullptr); }
    } cleanup{png, info};
    PngReadState state{data, 0};
    png_set_read_fn(png, &state, pngRead);
    png_read_info(png, info);
    const auto width = png_get_image_width(png, info);
    const auto height = png_get_image_height(png, info);
    checkSize(width, height, maxPixels);
    const int colorType = png_get_color_type(png, info);
    png_set_strip_16(png);
    png_set_packing(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    // Composite transparency over white so transparent backgrounds read as paper.
    png_color_16 white{0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    png_set_background(png, &white, PNG_BACKGROUND_GAMMA_SCREEN, 0, 1.0);
    png_read_update_info(png, info);
    const int channels = png_get_channels(png, info);
    if (channels != 1 && channels != 3)
        throw ImageError("PNG: unsupported channel layout");
    Image image{static_cast<int>(width), static_cast<int>(height), channels, {}};
    const size_t rowBytes = png_get_rowbytes(png, info);
    image.pixels.resize(rowBytes * height);
    std::vector<png_bytep> rows(height);
    for (size_t y = 0; y < height; ++y)
        rows[y] = image.pixels.data() + y * rowBytes;
    png_read_image(png, rows.data());
    return image;
}

// ---- JPEG ------------------------------------------------------------------------------------

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void jpegFail(j_common_ptr info)
{
    auto* error = reinterpret_cast<JpegError*>(info->err);
    info->err->format_message(info, error->message);
    std::longjmp(error->jump, 1);
}

void jpegQuiet(j_common_ptr, int) {}

Image decodeJpeg(std::span<const uint8_t> data, int64_t maxPixels)
{
    jpeg_decompress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegFail;
    error.manager.emit_message = jpegQuiet;
    // Nothing with a destructor lives between setjmp and the jumps below.
    Image* result = new Image();
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        delete result;
        throw ImageError(std::string("JPEG: ") + error.message);
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    if (info.image_width < 1 || info.image_height < 1 ||
        int64_t{info.image_width} * info.image_height > maxPixels) {
        jpeg_destroy_decompress(&info);
        delete result;
        throw ImageError("JPEG: image is too large or empty");
    }
    info.out_color_space = info.num_components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_start_decompress(&info);
    result->width = static_cast<int>(info.output_width);
    result->height = static_cast<int>(info.output_height);
    result->channels = info.output_components;
    const size_t stride = static_cast<size_t>(result->width) * static_cast<size_t>(result->channels);
    result->pixels.resize(stride * static_cast<size_t>(result->height));
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = result->pixels.data() + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    Image image = std::move(*result);
    delete result;
    return image;
}

// ---- PNM -------------------------------------------------------------------------------------

class PnmTokens {
public:
    explicit PnmTokens(std::span<const uint8_t> data) : data_(data) {}
    int64_t number()
    {
        skipSpaceAndComments();
        int64_t value = 0;
        bool any = false;
        while (pos_ < data_.size() && data_[pos_] >= '0' && data_[pos_] <= '9') {
            value = value * 10 + (data_[pos_++] - '0');
            any = true;
            if (value > (int64_t{1} << 31))
                throw ImageError("PNM: number out of range");
        }
        if (!any)
            throw ImageError("PNM: malformed header");
        return value;
    }
    size_t offset() const { return pos_; }
    void skip(size_t n) { pos_ += n; }

private:
    void skipSpaceAndComments()
    {
        while (pos_ < data_.size()) {
            if (data_[pos_] == '#') {
                while (pos_ < data_.size() && data_[pos_] != '\n')
                    ++pos_;
            } else if (std::isspace(data_[pos_])) {
                ++pos_;
            } else {
                break;
            }
        }
    }
    std::span<const uint8_t> data_;
    size_t pos_ = 0;
};

Image decodePnm(std::span<const uint8_t> data, int64_t maxPixels)
{
    const char kind = static_cast<char>(data[1]);
    const bool binary = kind >= '4';
    const bool bitmap = kind == '1' || kind == '4';
    const int channels = (kind == '3' || kind == '6') ? 3 : 1;
    PnmTokens tokens(data);
    tokens.skip(2);
    const int64_t width = tokens.number();
    const int64_t height = tokens.number();
    checkSize(width, height, maxPixels);
    const int64_t maxValue = bitmap ? 1 : tokens.number();
    if (maxValue < 1 || maxValue > 65535)
        throw ImageError("PNM: bad maximum value");
    Image image{static_cast<int>(width), static_cast<int>(height), channels, {}};
    const size_t samples = static_cast<size_t>(width * height * channels);
    image.pixels.resize(samples);
    auto scale = [maxValue](int64_t v) { return static_cast<uint8_t>(std::min<int64_t>(255, v * 255 / maxValue)); };
    if (binary) {
        size_t pos = tokens.offset() + 1; // one whitespace byte after the header
        if (bitmap) {
            const size_t rowBytes = static_cast<size_t>((width + 7) / 8);
            if (data.size() < pos + rowBytes * static_cast<size_t>(height))
                throw ImageError("PNM: truncated file");
            for (int64_t y = 0; y < height; ++y)
                for (int64_t x = 0; x < width; ++x) {
                    const uint8_t byte = data[pos + static_cast<size_t>(y) * rowBytes + static_cast<size_t>(x / 8)];
                    image.pixels[static_cast<size_t>(y * width + x)] = (byte >> (7 - x % 8)) & 1 ? 0 : 255;
                }
        } else {
            const size_t bytesPerSample = maxValue > 255 ? 2 : 1;
            if (data.size() < pos + samples * bytesPerSample)
                throw ImageError("PNM: truncated file");
            for (size_t i = 0; i < samples; ++i, pos += bytesPerSample) {
                const int64_t v = bytesPerSample == 2 ? (data[pos] << 8 | data[pos + 1]) : data[pos];
                image.pixels[i] = scale(v);
            }
        }
    } else {
        for (size_t i = 0; i < samples; ++i) {
            const int64_t v = tokens.number();
            image.pixels[i] = bitmap ? (v ? 0 : 255) : scale(v);
        }
    }
    return image;
}

} // namespace

Image decode(std::span<const uint8_t> data, int64_t maxPixels)
{
    if (data.size() >= 8 && png_sig_cmp(data.data(), 0, 8) == 0)
        return decodePng(data, maxPixels);
    if (data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return decodeJpeg(data, maxPixels);
    if (data.size() >= 3 && data[0] == 'P' && data[1] >= '1' && data[1] <= '6')
        return decodePnm(data, maxPixels);
    if (data.empty())
        throw ImageError("empty file");
    throw ImageError("not a PNG, JPEG, PGM or PPM image");
}

std::vector<uint8_t> readFile(const std::string& path)
{
    if (path == "-") {
        std::cin >> std::noskipws;
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    }
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw ImageError(std::string("cannot open file: ") + std::strerror(errno));
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        throw ImageError("read error");
    return bytes;
}

Image load(const std::string& path, int64_t maxPixels) { return decode(readFile(path), maxPixels); }

void savePng(const std::string& path, const Image& image)
{
    if (image.channels != 1 && image.channels != 3 && image.channels != 4)
        throw ImageError("PNG: unsupported channel count");
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file)
        throw ImageError("cannot create " + path + ": " + std::strerror(errno));
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFail, pngWarn);
    png_infop info = png_create_info_struct(png);
    struct Cleanup {
        png_structp& png;
        png_infop& info;
        ~Cleanup() { png_destroy_write_struct(&png, &info); }
    } cleanup{png, info};
    png_init_io(png, file.get());
    const int colorType = image.channels == 1 ? PNG_COLOR_TYPE_GRAY
                          : image.channels == 3 ? PNG_COLOR_TYPE_RGB
                                                : PNG_COLOR_TYPE_RGB_ALPHA;
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8, colorType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const size_t stride = static_cast<size_t>(image.width) * static_cast<size_t>(image.channels);
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, const_cast<png_bytep>(image.pixels.data() + stride * static_cast<size_t>(y)));
    png_write_end(png, nullptr);
}

namespace {

void writeAll(const std::string& path, const std::string& header, const std::vector<uint8_t>& body)
{
    std::ofstream out(path, std::ios::binary);
    if (!out)
        throw ImageError("cannot create " + path + ": " + std::strerror(errno));
    out << header;
    out.write(reinterpret_cast<const char*>(body.data()), static_cast<std::streamsize>(body.size()));
    if (!out)
        throw ImageError("write error on " + path);
}

} // namespace

void savePgm(const std::string& path, const Image& image)
{
    if (image.channels != 1)
        throw ImageError("PGM: grey images only");
    writeAll(path, "P5\n" + std::to_string(image.width) + " " + std::to_string(image.height) + "\n255\n", image.pixels);
}

void savePbm(const std::string& path, const Image& image)
{
    if (image.channels != 1)
        throw ImageError("PBM: grey images only");
    const size_t rowBytes = static_cast<size_t>((image.width + 7) / 8);
    std::vector<uint8_t> body(rowBytes * static_cast<size_t>(image.height), 0);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.pixels[static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)] < 128)
                body[static_cast<size_t>(y) * rowBytes + static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
    writeAll(path, "P4\n" + std::to_string(image.width) + " " + std::to_string(image.height) + "\n", body);
}

} // namespace Barvik::ImageIO
