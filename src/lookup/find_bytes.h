#pragma once

#include <cstddef>
#include <string_view>

namespace lookup {

// Offset of the first occurrence of needle in haystack at or after `from`, or npos. The same
// answer as std::string_view::find, found a block of bytes at a time.
std::size_t FindBytes(std::string_view haystack, std::string_view needle, std::size_t from = 0);

} // namespace lookup
