#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace table::detail {

// The number a text stands for when it is one as a workbook writes it (decimal, maybe with a
// sign, fraction and exponent, nothing around it), finite; else nullopt.
std::optional<double> ParseNumber(std::string_view text);

// The shortest text that reads as the same number: 1234567 → "1234567", 0.5 → "0.5",
// 1.1000000000000001 → "1.1".
std::string ShortestText(double value);

} // namespace table::detail
