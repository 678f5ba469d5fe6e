#pragma once

#include <string>
#include <string_view>

// The standard mapping between the full-width and half-width forms of Japanese text.
namespace text {

std::u16string ToHalfWidth(std::u16string_view text);
std::u16string ToFullWidth(std::u16string_view text);

} // namespace text
