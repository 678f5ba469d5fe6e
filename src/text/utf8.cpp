/*
 * Validates UTF-8 one sequence at a time. Utf8SequenceLength reads the lead byte and checks each
 * continuation byte that lead calls for. FindInvalidUtf8 steps forward by each returned length
 * until a length of 0 marks the failing offset.
 */
#include "text/utf8.h"

namespace text {

std::size_t Utf8SequenceLength(std::string_view bytes, std::size_t pos)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    // The caller must give pos < bytes.size(), since the lead byte is read unchecked.
    const unsigned char b = p[pos];
    // A continuation byte must lie in [low, high] and inside the view, so a sequence cut off by
    // the end gives 0 instead of reading past it.
    auto next = [&](std::size_t k, unsigned char low = 0x80, unsigned char high = 0xBF) {
        return pos + k < n && p[pos + k] >= low && p[pos + k] <= high;
    };
    if (b < 0x80)
        return 1;
    if (b >= 0xC2 && b <= 0xDF)
        return next(1) ? 2 : 0;
    if (b == 0xE0)
        return next(1, 0xA0) && next(2) ? 3 : 0;
    // 0xED is tested before the E1..EF range so that its narrower second-byte bound takes effect.
    if (b == 0xED)
        return next(1, 0x80, 0x9F) && next(2) ? 3 : 0;
    if (b >= 0xE1 && b <= 0xEF)
        return next(1) && next(2) ? 3 : 0;
    if (b == 0xF0)
        return next(1, 0x90) && next(2) && next(3) ? 4 : 0;
    if (b >= 0xF1 && b <= 0xF3)
        return next(1) && next(2) && next(3) ? 4 : 0;
    if (b == 0xF4)
        return next(1, 0x80, 0x8F) && next(2) && next(3) ? 4 : 0;
    return 0;
}

std::size_t FindInvalidUtf8(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = Utf8SequenceLength(bytes, i);
        if (length == 0)
            return i;
        i += length;
    }
    return std::string_view::npos;
}

} // namespace text
