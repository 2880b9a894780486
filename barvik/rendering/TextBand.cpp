#include "barvik/rendering/TextBand.h"

#include "barvik/common/BitmapFont.h"
#include "barvik/common/Utf8.h"

#include <algorithm>
#include <array>
#include <optional>

namespace Barvik::Rendering {
namespace {

constexpr std::array<BarcodeFormat, 9> FORMATS_WITH_TEXT{
    BarcodeFormat::CODE_39, BarcodeFormat::CODE_128, BarcodeFormat::EAN_13,
    BarcodeFormat::EAN_8,   BarcodeFormat::CODABAR,  BarcodeFormat::ITF,
    BarcodeFormat::UPC_A,   BarcodeFormat::MSI,      BarcodeFormat::PLESSEY,
};

// The Code 128 writer's escapes for FNC1 to FNC4: they mark functions, not characters.
constexpr char32_t FIRST_FUNCTION_ESCAPE = 0xF1;
constexpr char32_t LAST_FUNCTION_ESCAPE = 0xF4;

// Font dots of blank band above and below the line.
constexpr int BAND_PADDING_DOTS = 1;

// Digit counts without and with the check digit.
struct DigitCounts {
    size_t data;
    size_t withCheck;
};

std::optional<DigitCounts> retailDigits(BarcodeFormat format)
{
    switch (format) {
    case BarcodeFormat::EAN_13: return DigitCounts{12, 13};
    case BarcodeFormat::UPC_A: return DigitCounts{11, 12};
    case BarcodeFormat::EAN_8: return DigitCounts{7, 8};
    default: return std::nullopt;
    }
}

bool allDigits(std::u32string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char32_t c) { return c >= U'0' && c <= U'9'; });
}

// The EAN/UPC check digit: weights 3, 1, 3, ... from the right.
char32_t checkDigit(std::u32string_view digits)
{
    int sum = 0;
    int weight = 3;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it, weight = 4 - weight)
        sum += weight * static_cast<int>(*it - U'0');
    return U'0' + static_cast<char32_t>((10 - sum % 10) % 10);
}

// Pixel columns of the symbol in the first row and its narrowest bar or space.
struct Bars {
    int start = 0;
    int end = 0;
    int module = 1;
};

std::optional<Bars> findBars(const Common::BitMatrix& matrix, int scale)
{
    int first = -1;
    int last = -1;
    for (int x = 0; x < matrix.Width(); ++x)
        if (matrix.get(x, 0)) {
            first = first < 0 ? x : first;
            last = x;
        }
    if (first < 0)
        return std::nullopt;
    int narrowest = last - first + 1;
    for (int x = first; x <= last;) {
        const bool colour = matrix.get(x, 0);
        const int runStart = x;
        while (x <= last && matrix.get(x, 0) == colour)
            ++x;
        narrowest = std::min(narrowest, x - runStart);
    }
    return Bars{first * scale, (last + 1) * scale, narrowest * scale};
}

enum class Align { Left, Centre, Right };

// A part of the line and the pixel columns [left, right) it must stay within.
struct Slot {
    std::u32string text;
    int left;
    int right;
    Align align;
};

bool fits(const std::vector<Slot>& slots, int glyphScale)
{
    return std::all_of(slots.begin(), slots.end(), [&](const Slot& slot) {
        return Common::BitmapFont::textWidth(static_cast<int>(slot.text.size()), glyphScale) <= slot.right - slot.left;
    });
}

// The largest glyph scale up to `wanted` at which every slot holds its text; 0 if none does.
int fittingScale(const std::vector<Slot>& slots, int wanted)
{
    for (int scale = wanted; scale >= 1; --scale)
        if (fits(slots, scale))
            return scale;
    return 0;
}

// EAN-13, UPC-A and EAN-8 with the first and last digit outside the guards where the convention
// puts them, the others centred between the guards.
std::vector<Slot> retailSlots(BarcodeFormat format, std::u32string_view digits, const Bars& bars, int imageWidth)
{
    const int m = bars.module;
    const auto at = [&](int module) { return bars.start + module * m; };
    const Slot leftOuter{std::u32string(digits.substr(0, 1)), 0, bars.start - m, Align::Right};
    switch (format) {
    case BarcodeFormat::EAN_13:
        return {leftOuter, {std::u32string(digits.substr(1, 6)), at(3), at(45), Align::Centre},
                {std::u32string(digits.substr(7, 6)), at(50), at(92), Align::Centre}};
    case BarcodeFormat::UPC_A:
        // The outer digits' bars stand beside the guards; the groups sit under the inner five.
        return {leftOuter, {std::u32string(digits.substr(1, 5)), at(10), at(45), Align::Centre},
                {std::u32string(digits.substr(6, 5)), at(50), at(85), Align::Centre},
                {std::u32string(digits.substr(11, 1)), bars.end + m, imageWidth, Align::Left}};
    default: // EAN-8
        return {{std::u32string(digits.substr(0, 4)), at(3), at(31), Align::Centre},
                {std::u32string(digits.substr(4, 4)), at(36), at(64), Align::Centre}};
    }
}

// Module ranges of the bars drawn long: the guards, and for UPC-A the outer digits too.
std::vector<std::pair<int, int>> longModules(BarcodeFormat format)
{
    switch (format) {
    case BarcodeFormat::EAN_13: return {{0, 3}, {45, 50}, {92, 95}};
    case BarcodeFormat::UPC_A: return {{0, 10}, {45, 50}, {85, 95}};
    default: return {{0, 3}, {31, 36}, {64, 67}}; // EAN-8
    }
}

// The dark runs of the first row within the long module ranges, in pixels.
std::vector<std::pair<int, int>> longBars(const Common::BitMatrix& matrix, int scale, BarcodeFormat format,
                                          const Bars& bars)
{
    std::vector<std::pair<int, int>> result;
    for (const auto& [first, last] : longModules(format)) {
        const int end = (bars.start + last * bars.module) / scale;
        for (int x = (bars.start + first * bars.module) / scale; x < end;) {
            if (!matrix.get(x, 0)) {
                ++x;
                continue;
            }
            const int runStart = x;
            while (x < end && matrix.get(x, 0))
                ++x;
            result.emplace_back(runStart * scale, x * scale);
        }
    }
    return result;
}

int retailModules(BarcodeFormat format)
{
    return format == BarcodeFormat::EAN_8 ? 67 : 95;
}

// The retail digits as one centred line, groups separated by spaces.
std::u32string groupedDigits(BarcodeFormat format, std::u32string_view digits)
{
    std::u32string line(digits);
    if (format == BarcodeFormat::EAN_13)
        return line.insert(7, 1, U' ').insert(1, 1, U' ');
    if (format == BarcodeFormat::UPC_A)
        return line.insert(11, 1, U' ').insert(6, 1, U' ').insert(1, 1, U' ');
    return line.insert(4, 1, U' ');
}

int placeLeft(const Slot& slot, int glyphScale)
{
    const int width = Common::BitmapFont::textWidth(static_cast<int>(slot.text.size()), glyphScale);
    switch (slot.align) {
    case Align::Left: return slot.left;
    case Align::Right: return slot.right - width;
    default: return slot.left + (slot.right - slot.left - width) / 2;
    }
}

} // namespace

bool carriesText(BarcodeFormat format)
{
    return std::find(FORMATS_WITH_TEXT.begin(), FORMATS_WITH_TEXT.end(), format) != FORMATS_WITH_TEXT.end();
}

std::u32string humanReadableText(BarcodeFormat format, std::string_view content)
{
    std::u32string text = Common::toCodePoints(content);
    if (const auto counts = retailDigits(format); counts && allDigits(text) && text.size() == counts->data)
        text.push_back(checkDigit(text));
    if (format == BarcodeFormat::CODE_128)
        std::erase_if(text, [](char32_t c) { return c >= FIRST_FUNCTION_ESCAPE && c <= LAST_FUNCTION_ESCAPE; });
    std::erase_if(text, [](char32_t c) { return c < 0x20 || c == 0x7F; });
    return text;
}

TextBand layoutTextBand(const Common::BitMatrix& matrix, int scale, BarcodeFormat format, std::string_view content)
{
    std::u32string text = humanReadableText(format, content);
    if (text.empty())
        return {};
    const int imageWidth = matrix.Width() * scale;
    // More characters than fit at the smallest size would only be cut off; dropping them keeps
    // every width below in range whatever the content.
    const size_t visible = static_cast<size_t>(imageWidth / Common::BitmapFont::ADVANCE) + 1;
    if (text.size() > visible)
        text.resize(visible);
    const std::optional<Bars> bars = findBars(matrix, scale);
    constexpr int LINE_DOTS = Common::BitmapFont::GLYPH_HEIGHT + 2 * BAND_PADDING_DOTS;
    const int heightLimit = std::max(1, matrix.Height() * scale / 2 / LINE_DOTS);
    const int wanted = std::clamp(bars ? bars->module : scale, 1, heightLimit);

    const auto counts = retailDigits(format);
    const bool retail = counts && allDigits(text) && text.size() == counts->withCheck;
    std::vector<Slot> centred{{retail ? groupedDigits(format, text) : text, 0, imageWidth, Align::Centre}};
    int glyphScale = fittingScale(centred, wanted);
    std::vector<Slot>* chosen = &centred;

    std::vector<Slot> split;
    if (retail && bars && bars->end - bars->start == retailModules(format) * bars->module) {
        split = retailSlots(format, text, *bars, imageWidth);
        if (const int splitScale = fittingScale(split, wanted); splitScale > 0 && splitScale >= glyphScale) {
            glyphScale = splitScale;
            chosen = &split;
        }
    }
    TextBand band;
    if (chosen == &split)
        band.longBars = longBars(matrix, scale, format, *bars);
    // A line too long even at the smallest size is drawn centred and cut off at the sides.
    glyphScale = std::max(glyphScale, 1);

    band.glyphScale = glyphScale;
    band.height = LINE_DOTS * glyphScale;
    for (const Slot& slot : *chosen)
        band.parts.push_back({slot.text, placeLeft(slot, glyphScale)});
    return band;
}

} // namespace Barvik::Rendering
