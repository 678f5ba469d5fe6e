#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Fixed widths are counted in code page 932 bytes: a full-width character takes two, a
// half-width one. All texts here are code page 932 bytes.
namespace text {

int32_t ByteWidth(std::string_view cp932);

// Characters as the converter counts them (one per single byte, one per lead/trail pair).
int32_t CharCount(std::string_view cp932);

// Exactly `width` bytes: filled with half-width blanks or cut. A cut never splits a
// double-byte character; the byte it would leave over becomes a blank. Nothing from the
// first NUL on is kept. A width of 0 or less gives the empty text.
std::string FitToWidth(std::string_view cp932, int32_t width);

// The text up to its first NUL, without half-width blanks at either end. Ideographic
// blanks are text and stay.
std::string_view CleanField(std::string_view cp932);
std::u16string_view CleanField(std::u16string_view text);

} // namespace text
