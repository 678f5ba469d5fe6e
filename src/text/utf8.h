#pragma once

#include <cstddef>
#include <string_view>

// UTF-8 as it comes from outside (standard input, a pasted or opened list): checked before it
// is taken as text.
namespace text {

// Bytes of the well-formed UTF-8 sequence at `pos`, or 0 when none starts there (Unicode's table
// of well-formed byte sequences: no overlong forms, no surrogates, nothing above U+10FFFF).
std::size_t Utf8SequenceLength(std::string_view bytes, std::size_t pos);

// Offset of the first byte that is not part of a well-formed sequence, or npos when all are.
std::size_t FindInvalidUtf8(std::string_view bytes);

} // namespace text
