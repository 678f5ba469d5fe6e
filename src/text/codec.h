#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Code page 932 text is held as its bytes in std::string; UTF-8 and UTF-16 appear only at the
// edges (window, clipboard, command line).
namespace text {

inline constexpr bool IsLeadByte(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

inline constexpr bool IsTrailByte(unsigned char b)
{
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// Bytes taken by the character at pos: 2 for a lead byte followed by a trail byte, else 1.
// This is how the converter itself splits a byte sequence, damaged ones included.
inline std::size_t CharLength(std::string_view cp932, std::size_t pos)
{
    if (IsLeadByte(static_cast<unsigned char>(cp932[pos])) && pos + 1 < cp932.size() &&
        IsTrailByte(static_cast<unsigned char>(cp932[pos + 1])))
        return 2;
    return 1;
}

// Where `word` first stands in `cp932` from `from` on, at the start of a character (never from
// the second byte of one); npos when nowhere.
std::size_t FindText(std::string_view cp932, std::string_view word, std::size_t from = 0);

// Decoding never fails: a byte sequence without a character becomes U+FFFD.
std::u16string ToUtf16(std::string_view cp932);
std::string ToUtf8(std::string_view cp932);

// nullopt when some character has no code page 932 form.
std::optional<std::string> FromUtf16(std::u16string_view utf16);
std::optional<std::string> FromUtf8(std::string_view utf8);

// Invalid UTF-8 becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// Offset of the first byte that does not start a character of code page 932 (an unassigned
// single byte, a lead byte without its trail, an unassigned pair), or npos when all are valid.
std::size_t FindInvalidCp932(std::string_view bytes);

// True for the few characters that code page 932 can write in two ways (NEC and IBM
// extensions); decoding maps both forms to the same character.
bool HasTwoForms(char16_t c);

// True when the bytes are valid UTF-8 and hold at least one character beyond ASCII: the
// signature of the post office's UTF-8 edition.
bool LooksLikeUtf8(std::string_view bytes);

} // namespace text
