/*
 * Decodes PNG, JPEG and binary or plain PBM, PGM and PPM into 8-bit grey or RGB pixel buffers, and
 * writes PNG, PGM and PBM. Input goes through a ByteSource that wraps either a memory span or an
 * open file. decodeSource peeks at the first bytes without consuming them and picks a decoder by
 * signature, and that decoder then reads the stream from its first byte. Each decoder checks the
 * pixel count against the caller's limit before it allocates the body. Errors raised inside libpng
 * and libjpeg callbacks come out as ImageError, and closeChecked makes a failed flush throw as
 * well.
 */
#include "ImageIO.h"

#include <png.h>
#include <stdio.h>
#include <jpeglib.h>
#include <jerror.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <memory>

namespace Barvik::ImageIO {
namespace {

// Rejects empty sizes first, then images over the budget. Both callers pass widths and heights of
// at most 2^31, so the product fits in int64_t.
void checkSize(int64_t width, int64_t height, int64_t maxPixels)
{
    if (width < 1 || height < 1)
        throw ImageError("image has no pixels");
    if (width * height > maxPixels)
        throw ImageError("image is too large (" + std::to_string(width) + "x" + std::to_string(height) + ")");
}

// Bytes of an image, from memory or from a file read as it is needed: headers are checked before
// the body is read, so a huge or foreign file costs no more than its first bytes.
class ByteSource {
public:
    explicit ByteSource(std::span<const uint8_t> memory) : view_(memory) {}
    explicit ByteSource(FILE* file) : file_(file) {}

    // The first `count` bytes (fewer at the end of the data), without consuming them.
    std::span<const uint8_t> peek(size_t count)
    {
        // In file mode this tops the buffer up to `count` bytes from the file, and a short file
        // leaves it shorter. view_ is pointed at the buffer again because the resize may have
        // moved its storage.
        if (file_ && buffer_.size() < count) {
            const size_t had = buffer_.size();
            buffer_.resize(count);
            buffer_.resize(had + readFile(buffer_.data() + had, count - had));
            view_ = buffer_;
        }
        // Clamped at the end of the data, so peeking 8 bytes of a 3-byte file gives 3.
        return view_.subspan(pos_, std::min(count, view_.size() - pos_));
    }

    // Copies up to `count` bytes to `out`; fewer only at the end of the data.
    size_t read(uint8_t* out, size_t count)
    {
        // Serves peeked bytes first. For a file, the remainder comes straight from the stream; in
        // memory mode the buffered count is all there is.
        const size_t buffered = std::min(count, view_.size() - pos_);
        std::memcpy(out, view_.data() + pos_, buffered);
        pos_ += buffered;
        return buffered + (file_ && buffered < count ? readFile(out + buffered, count - buffered) : 0);
    }

    void skip(size_t count)
    {
        // Discards in 4 KiB steps and stops quietly at the end of the data, so the next read sees
        // the shortfall.
        uint8_t scratch[4096];
        while (count > 0) {
            const size_t step = std::min(count, sizeof scratch);
            if (read(scratch, step) != step)
                return;
            count -= step;
        }
    }

    // Everything that is left, refusing more than `limit` bytes.
    std::vector<uint8_t> rest(size_t limit)
    {
        std::vector<uint8_t> bytes;
        uint8_t chunk[65536];
        for (size_t n; (n = read(chunk, sizeof chunk)) > 0;) {
            // The check runs before each append, so no more than `limit` bytes are ever held.
            if (bytes.size() + n > limit)
                throw ImageError("file is larger than its image can be");
            bytes.insert(bytes.end(), chunk, chunk + n);
        }
        return bytes;
    }

private:
    size_t readFile(uint8_t* out, size_t count)
    {
        const size_t got = std::fread(out, 1, count, file_);
        // A short count without the error flag means end of file and is returned as it is; only a
        // stream error throws.
        if (got < count && std::ferror(file_))
            throw ImageError(std::string("read error: ") + std::strerror(errno));
        return got;
    }

    // file_ is null in memory mode. buffer_ holds the bytes peeked from a file, view_ spans either
    // the caller's memory or buffer_, and pos_ counts how much of view_ has been consumed.
    FILE* file_ = nullptr;
    std::vector<uint8_t> buffer_;
    std::span<const uint8_t> view_;
    size_t pos_ = 0;
};

// ---- PNG -------------------------------------------------------------------------------------

void pngRead(png_structp png, png_bytep out, png_size_t length)
{
    auto* source = static_cast<ByteSource*>(png_get_io_ptr(png));
    // A short read raises png_error, which ends in pngFail and so in an ImageError.
    if (source->read(out, length) != length)
        png_error(png, "truncated file");
}

// This throws instead of returning, so libpng never resumes after an error; warnings are dropped.
[[noreturn]] void pngFail(png_structp, png_const_charp message) { throw ImageError(std::string("PNG: ") + message); }
void pngWarn(png_structp, png_const_charp) {}

Image decodePng(ByteSource& source, int64_t maxPixels)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFail, pngWarn);
    png_infop info = png_create_info_struct(png);
    // Holds references rather than copies, so the destructor frees the structs whether the
    // function returns or throws.
    struct Cleanup {
        png_structp& png;
        png_infop& info;
        ~Cleanup() { png_destroy_read_struct(&png, &info, nullptr); }
    } cleanup{png, info};
    png_set_read_fn(png, &source, pngRead);
    png_read_info(png, info);
    const auto width = png_get_image_width(png, info);
    const auto height = png_get_image_height(png, info);
    // Checked before any transform is set up or any pixel memory is allocated.
    checkSize(width, height, maxPixels);
    const int colorType = png_get_color_type(png, info);
    // Together these transforms bring every PNG to 8-bit samples: 16-bit samples are stripped,
    // sub-byte depths unpacked, palettes expanded and low-depth grey widened. tRNS becomes alpha
    // so that the background step can remove it.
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
    // After compositing no alpha channel is left, so grey-alpha comes out grey and RGBA comes out
    // RGB.
    png_set_background(png, &white, PNG_BACKGROUND_GAMMA_SCREEN, 0, 1.0);
    // Runs after every transform has been set, so the channel count and row bytes describe the
    // transformed rows.
    png_read_update_info(png, info);
    const int channels = png_get_channels(png, info);
    if (channels != 1 && channels != 3)
        throw ImageError("PNG: unsupported channel layout");
    Image image{static_cast<int>(width), static_cast<int>(height), channels, {}};
    const size_t rowBytes = png_get_rowbytes(png, info);
    image.pixels.resize(rowBytes * height);
    // One pointer per row into the single pixel buffer, so png_read_image fills the image in
    // place.
    std::vector<png_bytep> rows(height);
    for (size_t y = 0; y < height; ++y)
        rows[y] = image.pixels.data() + y * rowBytes;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr); // reports a truncated or corrupt end of the image data
    return image;
}

// ---- JPEG ------------------------------------------------------------------------------------

struct JpegError {
    // manager must stay the first member, because jpegFail casts the library's err pointer back to
    // the whole struct.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg's error_exit must not return. This one formats the message into the struct and jumps to
// the setjmp in decodeJpeg, which destroys the decompressor and throws.
[[noreturn]] void jpegFail(j_common_ptr info)
{
    auto* error = reinterpret_cast<JpegError*>(info->err);
    info->err->format_message(info, error->message);
    std::longjmp(error->jump, 1);
}

// The library reports damaged data as warnings and goes on with made-up pixels; for us such a
// file is unreadable, like any other corrupt one.
void jpegWarn(j_common_ptr info, int level)
{
    // Only negative levels are warnings.
    if (level >= 0)
        return; // trace messages
    switch (info->err->msg_code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_MUST_RESYNC:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_NOT_SEQUENTIAL:
    case JWRN_BOGUS_PROGRESSION:
        // These warnings mean damaged or missing compressed data and end the decode; any other
        // warning is ignored.
        jpegFail(info);
    default:
        break;
    }
}

// Feeds the decompressor from a ByteSource; the end of the data before the image ends is an error.
struct JpegSource {
    // manager comes first for the same casting reason as in JpegError; buffer is the window the
    // decompressor reads between refills.
    jpeg_source_mgr manager;
    ByteSource* source;
    JOCTET buffer[16384];
};

void jpegInit(j_decompress_ptr) {}
void jpegTerm(j_decompress_ptr) {}

boolean jpegFill(j_decompress_ptr info)
{
    auto* source = reinterpret_cast<JpegSource*>(info->src);
    size_t got = 0;
    // An exception must not pass through libjpeg, so a read error is caught here and handled like
    // a truncated file. ERREXIT reaches jpegFail and does not return.
    try {
        got = source->source->read(source->buffer, sizeof source->buffer);
    } catch (const ImageError&) {
        got = 0;
    }
    if (got == 0)
        ERREXIT(info, JERR_INPUT_EOF);
    source->manager.next_input_byte = source->buffer;
    source->manager.bytes_in_buffer = got;
    return TRUE;
}

void jpegSkip(j_decompress_ptr info, long count)
{
    auto* source = reinterpret_cast<JpegSource*>(info->src);
    // Uses up whole buffers until the rest of the skip fits in the current one. For example, with
    // 100 bytes buffered, a skip of 300 takes those 100, refills 16384, then advances 200.
    while (count > static_cast<long>(source->manager.bytes_in_buffer)) {
        count -= static_cast<long>(source->manager.bytes_in_buffer);
        jpegFill(info);
    }
    if (count > 0) {
        source->manager.next_input_byte += count;
        source->manager.bytes_in_buffer -= static_cast<size_t>(count);
    }
}

Image decodeJpeg(ByteSource& byteSource, int64_t maxPixels)
{
    jpeg_decompress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegFail;
    error.manager.emit_message = jpegWarn;
    JpegSource source{};
    source.source = &byteSource;
    source.manager.init_source = jpegInit;
    source.manager.fill_input_buffer = jpegFill;
    source.manager.skip_input_data = jpegSkip;
    source.manager.resync_to_restart = jpeg_resync_to_restart;
    source.manager.term_source = jpegTerm;
    // Nothing with a destructor lives between setjmp and the jumps below.
    Image* result = new Image();
    // Nonzero when jpegFail jumps back here from any libjpeg call below.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        delete result;
        throw ImageError(std::string("JPEG: ") + error.message);
    }
    jpeg_create_decompress(&info);
    info.src = &source.manager;
    jpeg_read_header(&info, TRUE);
    // Only the header has been read at this point, so the size is refused before any scanline
    // memory exists.
    if (info.image_width < 1 || info.image_height < 1 ||
        int64_t{info.image_width} * info.image_height > maxPixels) {
        jpeg_destroy_decompress(&info);
        delete result;
        throw ImageError("JPEG: image is too large or empty");
    }
    // One-component files decode as grey and everything else is converted to RGB, so a decoded
    // image has 1 or 3 channels.
    info.out_color_space = info.num_components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_start_decompress(&info);
    result->width = static_cast<int>(info.output_width);
    result->height = static_cast<int>(info.output_height);
    result->channels = info.output_components;
    const size_t stride = static_cast<size_t>(result->width) * static_cast<size_t>(result->channels);
    result->pixels.resize(stride * static_cast<size_t>(result->height));
    // One scanline per call, each written straight into its row. output_scanline counts the rows
    // delivered.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = result->pixels.data() + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    // Reads up to the end of the image, so damage at the tail still fails.
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    // Moved out before the heap object is freed.
    Image image = std::move(*result);
    delete result;
    return image;
}

// ---- PNM -------------------------------------------------------------------------------------

// Headers longer than this (comments) are refused.
constexpr size_t PNM_HEADER_LIMIT = 65536;

// Reads unsigned decimal numbers and skips whitespace and '#' comments that run to the end of the
// line. offset() tells where the last number ended.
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
            // Throws as soon as a value passes 2^31, so the arithmetic cannot overflow.
            if (value > (int64_t{1} << 31))
                throw ImageError("PNM: number out of range");
        }
        // With no digits at all, the end of the data means a truncated file and anything else a
        // malformed header.
        if (!any)
            throw ImageError(pos_ >= data_.size() ? "PNM: truncated file" : "PNM: malformed header");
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

Image decodePnm(ByteSource& source, int64_t maxPixels)
{
    const std::span<const uint8_t> header = source.peek(PNM_HEADER_LIMIT);
    // decodeSource has already checked for at least 3 bytes with '1' to '6' here. Kinds 1 to 3 are
    // plain text and 4 to 6 binary; 1 and 4 are bitmaps, 3 and 6 RGB, 2 and 5 grey.
    const char kind = static_cast<char>(header[1]);
    const bool binary = kind >= '4';
    const bool bitmap = kind == '1' || kind == '4';
    const int channels = (kind == '3' || kind == '6') ? 3 : 1;
    PnmTokens tokens(header);
    // Skips the magic bytes. peek consumed nothing, so offsets count from the start of the file.
    tokens.skip(2);
    const int64_t width = tokens.number();
    const int64_t height = tokens.number();
    checkSize(width, height, maxPixels);
    const int64_t maxValue = bitmap ? 1 : tokens.number();
    if (maxValue < 1 || maxValue > 65535)
        throw ImageError("PNM: bad maximum value");
    Image image{static_cast<int>(width), static_cast<int>(height), channels, {}};
    const size_t samples = static_cast<size_t>(width * height * channels);
    // Maps 0..maxValue onto 0..255 and caps larger samples at 255. With maxValue 15, a sample of 7
    // gives 7*255/15 = 119 and 15 gives 255.
    auto scale = [maxValue](int64_t v) { return static_cast<uint8_t>(std::min<int64_t>(255, v * 255 / maxValue)); };
    if (binary) {
        // Consumes the header and the one whitespace byte that ends it, so the body read starts at
        // the first sample.
        source.skip(tokens.offset() + 1); // one whitespace byte after the header
        // Bitmap rows are padded to whole bytes, so a width of 10 takes 2 bytes per row.
        const size_t rowBytes = static_cast<size_t>((width + 7) / 8);
        // A maximum above 255 means two bytes per sample, most significant first.
        const size_t bytesPerSample = maxValue > 255 ? 2 : 1;
        const size_t bodySize = bitmap ? rowBytes * static_cast<size_t>(height) : samples * bytesPerSample;
        std::vector<uint8_t> body(bodySize);
        if (source.read(body.data(), bodySize) != bodySize)
            throw ImageError("PNM: truncated file");
        if (bitmap) {
            image.pixels.resize(samples);
            for (int64_t y = 0; y < height; ++y)
                for (int64_t x = 0; x < width; ++x) {
                    const uint8_t byte = body[static_cast<size_t>(y) * rowBytes + static_cast<size_t>(x / 8)];
                    // Bits run from the most significant down. A set bit is black and becomes 0; a
                    // clear bit becomes 255.
                    image.pixels[static_cast<size_t>(y * width + x)] = (byte >> (7 - x % 8)) & 1 ? 0 : 255;
                }
        } else if (bytesPerSample == 1 && maxValue == 255) {
            // The samples are already on the 0..255 scale, so the body becomes the pixel buffer.
            image.pixels = std::move(body);
        } else {
            image.pixels.resize(samples);
            for (size_t i = 0, pos = 0; i < samples; ++i, pos += bytesPerSample) {
                const int64_t v = bytesPerSample == 2 ? (body[pos] << 8 | body[pos + 1]) : body[pos];
                image.pixels[i] = scale(v);
            }
        }
    } else {
        // Plain (ASCII) samples: at most a few digits and whitespace each.
        const size_t limit = samples * 8 + PNM_HEADER_LIMIT;
        // The header was only peeked, so this text starts at the file's first byte and the parser
        // skips the header again.
        const std::vector<uint8_t> text = source.rest(limit);
        PnmTokens body(text);
        body.skip(std::min(tokens.offset(), text.size()));
        image.pixels.resize(samples);
        for (size_t i = 0; i < samples; ++i) {
            const int64_t v = body.number();
            // Plain bitmaps, like binary ones, use 1 for black.
            image.pixels[i] = bitmap ? (v ? 0 : 255) : scale(v);
        }
    }
    return image;
}

Image decodeSource(ByteSource& source, int64_t maxPixels)
{
    // Peeked, not read, so the chosen decoder sees the whole stream.
    const std::span<const uint8_t> head = source.peek(8);
    if (head.size() >= 8 && png_sig_cmp(head.data(), 0, 8) == 0)
        return decodePng(source, maxPixels);
    if (head.size() >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF)
        return decodeJpeg(source, maxPixels);
    if (head.size() >= 3 && head[0] == 'P' && head[1] >= '1' && head[1] <= '6')
        return decodePnm(source, maxPixels);
    if (head.empty())
        throw ImageError("empty file");
    throw ImageError("not a PNG, JPEG, PGM or PPM image");
}

using FilePointer = std::unique_ptr<FILE, int (*)(FILE*)>;

FilePointer openForReading(const std::string& path)
{
    if (path == "-")
        return FilePointer(stdin, [](FILE*) { return 0; });
    FilePointer file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file)
        throw ImageError(std::string("cannot open file: ") + std::strerror(errno));
    return file;
}

} // namespace

Image decode(std::span<const uint8_t> data, int64_t maxPixels)
{
    ByteSource source(data);
    return decodeSource(source, maxPixels);
}

Image load(const std::string& path, int64_t maxPixels)
{
    // Stays open until decoding ends, because the ByteSource reads from it lazily.
    const FilePointer file = openForReading(path);
    ByteSource source(file.get());
    return decodeSource(source, maxPixels);
}

bool looksLikeImage(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return true; // let the reader name the failure
    uint8_t head[8] = {};
    const size_t got = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    // The same tests as decodeSource, except that a PNM must also have whitespace after its magic.
    return (got == 8 && png_sig_cmp(head, 0, 8) == 0) || (got >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) ||
           (got >= 3 && head[0] == 'P' && head[1] >= '1' && head[1] <= '6' && std::isspace(head[2]));
}

void writePng(FILE* file, const Image& image)
{
    if (image.channels != 1 && image.channels != 3 && image.channels != 4)
        throw ImageError("PNG: unsupported channel count");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFail, pngWarn);
    png_infop info = png_create_info_struct(png);
    struct Cleanup {
        png_structp& png;
        png_infop& info;
        ~Cleanup() { png_destroy_write_struct(&png, &info); }
    } cleanup{png, info};
    // libpng writes through stdio on this file; flushing and closing are left to the caller.
    png_init_io(png, file);
    const int colorType = image.channels == 1 ? PNG_COLOR_TYPE_GRAY
                          : image.channels == 3 ? PNG_COLOR_TYPE_RGB
                                                : PNG_COLOR_TYPE_RGB_ALPHA;
    // Always 8 bits per sample. The row loop assumes width * channels bytes per row with no
    // padding.
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8, colorType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const size_t stride = static_cast<size_t>(image.width) * static_cast<size_t>(image.channels);
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, const_cast<png_bytep>(image.pixels.data() + stride * static_cast<size_t>(y)));
    png_write_end(png, nullptr);
}

namespace {

void writeBytes(FILE* file, std::string_view bytes)
{
    // Any short write counts as a failure, and errno names the cause.
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
        throw ImageError(std::string("write error: ") + std::strerror(errno));
}

} // namespace

void writePgm(FILE* file, const Image& image)
{
    if (image.channels != 1)
        throw ImageError("PGM: grey images only");
    // Declares a maximum of 255 and writes the buffer unchanged, one byte per sample.
    writeBytes(file, "P5\n" + std::to_string(image.width) + " " + std::to_string(image.height) + "\n255\n");
    writeBytes(file, {reinterpret_cast<const char*>(image.pixels.data()), image.pixels.size()});
}

void writePbm(FILE* file, const Image& image)
{
    if (image.channels != 1)
        throw ImageError("PBM: grey images only");
    const size_t rowBytes = static_cast<size_t>((image.width + 7) / 8);
    // Rows are padded to whole bytes and zero-filled, so padding bits and light pixels stay 0,
    // which PBM reads as white.
    std::string body(rowBytes * static_cast<size_t>(image.height), '\0');
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.pixels[static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)] < 128)
                body[static_cast<size_t>(y) * rowBytes + static_cast<size_t>(x / 8)] |= static_cast<char>(0x80 >> (x % 8));
    writeBytes(file, "P4\n" + std::to_string(image.width) + " " + std::to_string(image.height) + "\n");
    writeBytes(file, body);
}

void closeChecked(FILE* file, const std::string& name)
{
    // Small images sit in the stdio buffer until here: the flush and the close are where a full
    // disk shows.
    const bool failed = std::fflush(file) != 0 || std::ferror(file);
    // Saved because fclose may overwrite errno; the message reports the cause of the first
    // failure.
    const int savedErrno = errno;
    // Runs even after a failed flush, so the stream is always released.
    const bool closeFailed = std::fclose(file) != 0;
    if (failed || closeFailed)
        throw ImageError("write error on " + name + ": " + std::strerror(failed ? savedErrno : errno));
}

void savePng(const std::string& path, const Image& image)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        throw ImageError("cannot create " + path + ": " + std::strerror(errno));
    try {
        writePng(file, image);
    } catch (...) {
        std::fclose(file);
        throw;
    }
    closeChecked(file, path);
}

} // namespace Barvik::ImageIO
