/*
 * Measures, pads, cuts and trims fixed-width fields of code page 932 bytes. Widths are byte
 * counts, and characters are split by CharLength, so a pair is never cut in half.
 */
#include "text/fixed_width.h"

#include "text/codec.h"

#include <cstring>

namespace text {

int32_t ByteWidth(std::string_view cp932)
{
    return static_cast<int32_t>(cp932.size());
}

int32_t CharCount(std::string_view cp932)
{
    int32_t count = 0;
    // A lone lead byte at the end, or a lead byte without a trail, counts as one character.
    for (std::size_t i = 0; i < cp932.size(); i += CharLength(cp932, i))
        ++count;
    return count;
}

std::string FitToWidth(std::string_view cp932, int32_t width)
{
    if (width <= 0)
        return {};
    const auto w = static_cast<std::size_t>(width);
    // The text is cut at the first NUL before anything is measured.
    if (const std::size_t nul = cp932.find('\0'); nul != std::string_view::npos)
        cp932 = cp932.substr(0, nul);
    if (cp932.size() <= w) {
        std::string out(cp932);
        out.append(w - cp932.size(), ' ');
        return out;
    }
    std::string out;
    out.reserve(w);
    std::size_t i = 0;
    while (i < cp932.size()) {
        const std::size_t len = CharLength(cp932, i);
        if (out.size() + len > w) {
            // At width 5, "ab" followed by two double-byte characters keeps "ab" and the first
            // pair (4 bytes), then adds a blank in place of the half pair. Since len is at most 2,
            // the result is always exactly width bytes.
            if (len == 2 && out.size() + 1 == w)
                out.push_back(' ');
            break;
        }
        out.append(cp932.substr(i, len));
        i += len;
    }
    return out;
}

namespace {

// Only ' ' is trimmed; a text of nothing but blanks gives the empty view. The view points into the
// argument, so that buffer must outlive it.
template <typename Char>
std::basic_string_view<Char> Clean(std::basic_string_view<Char> s)
{
    if (const std::size_t nul = s.find(Char{0}); nul != std::basic_string_view<Char>::npos)
        s = s.substr(0, nul);
    const std::size_t first = s.find_first_not_of(Char{' '});
    if (first == std::basic_string_view<Char>::npos)
        return {};
    const std::size_t last = s.find_last_not_of(Char{' '});
    return s.substr(first, last - first + 1);
}

} // namespace

std::string_view CleanField(std::string_view cp932)
{
    return Clean(cp932);
}

std::u16string_view CleanField(std::u16string_view text)
{
    return Clean(text);
}

} // namespace text
