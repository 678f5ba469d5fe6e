#include "table/number_text.h"

#include <charconv>
#include <cmath>

namespace table::detail {

std::optional<double> ParseNumber(std::string_view text)
{
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, failure] = std::from_chars(text.data(), end, value);
    if (failure != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    // from_chars also takes "inf" and "nan", which isfinite turns away, and hexadecimal only
    // when asked for it.
    return value;
}

std::string ShortestText(double value)
{
    char digits[64];
    const auto [end, failure] = std::to_chars(digits, digits + sizeof digits, value);
    if (failure != std::errc())
        return {};
    return std::string(digits, end);
}

} // namespace table::detail
