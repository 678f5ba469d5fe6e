#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lookup {

// The seven half-width digits of a postcode written in one of its common pasted forms: half- or
// full-width digits, "-", "－", "ー" or a like dash (or blanks in its place) after the third
// digit, a leading "〒", blanks around the whole. Nothing when the text is anything else.
std::optional<std::u16string> PostcodeFromPastedText(std::u16string_view text);

} // namespace lookup
