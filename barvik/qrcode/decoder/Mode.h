#pragma once
// The QR segment modes: 4-bit mode indicator and character-count width per version range.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace Barvik::QrCode::Internal {

class Version;

class Mode {
public:
    static const Mode TERMINATOR;
    static const Mode NUMERIC;
    static const Mode ALPHANUMERIC;
    static const Mode STRUCTURED_APPEND;
    static const Mode BYTE;
    /// Extended Channel Interpretation designator; has no character count.
    static const Mode ECI;
    static const Mode KANJI;
    /// FNC1 markers have no character count.
    static const Mode FNC1_FIRST_POSITION;
    static const Mode FNC1_SECOND_POSITION;
    /// GB/T 18284 Chinese mode (a subset indicator precedes the count).
    static const Mode HANZI;

    /// The mode with indicator `bits` (0, 1, 2, 3, 4, 5, 7, 8, 9 or 13); throws ArgumentException
    /// (no message) for any other value.
    static const Mode& forBits(int bits);

    /// Width of the character count in a symbol of `version`. Throws ArgumentException
    /// "Character count doesn't apply to this mode" for ECI and the FNC1 modes.
    int getCharacterCountBits(const Version& version) const;
    /// The same for a version number (1..40).
    int getCharacterCountBits(int versionNumber) const;

    /// The 4-bit mode indicator.
    constexpr int Bits() const { return bits_; }
    constexpr std::string_view Name() const { return name_; }
    std::string ToString() const { return std::string(name_); }

    constexpr bool operator==(const Mode& other) const { return bits_ == other.bits_; }

private:
    constexpr Mode(std::optional<std::array<int, 3>> characterCountBitsForVersions, int bits, std::string_view name)
        : characterCountBitsForVersions_(characterCountBitsForVersions), bits_(bits), name_(name) {}

    std::optional<std::array<int, 3>> characterCountBitsForVersions_;
    int bits_;
    std::string_view name_;
};

inline constexpr Mode Mode::TERMINATOR{std::array{0, 0, 0}, 0x00, "TERMINATOR"};
inline constexpr Mode Mode::NUMERIC{std::array{10, 12, 14}, 0x01, "NUMERIC"};
inline constexpr Mode Mode::ALPHANUMERIC{std::array{9, 11, 13}, 0x02, "ALPHANUMERIC"};
inline constexpr Mode Mode::STRUCTURED_APPEND{std::array{0, 0, 0}, 0x03, "STRUCTURED_APPEND"};
inline constexpr Mode Mode::BYTE{std::array{8, 16, 16}, 0x04, "BYTE"};
inline constexpr Mode Mode::ECI{std::nullopt, 0x07, "ECI"};
inline constexpr Mode Mode::KANJI{std::array{8, 10, 12}, 0x08, "KANJI"};
inline constexpr Mode Mode::FNC1_FIRST_POSITION{std::nullopt, 0x05, "FNC1_FIRST_POSITION"};
inline constexpr Mode Mode::FNC1_SECOND_POSITION{std::nullopt, 0x09, "FNC1_SECOND_POSITION"};
inline constexpr Mode Mode::HANZI{std::array{8, 10, 12}, 0x0D, "HANZI"};

} // namespace Barvik::QrCode::Internal
