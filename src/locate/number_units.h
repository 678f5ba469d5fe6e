#pragma once

#include "locate/address_folding.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// The numbers of notes and addresses as written, folded: decimal digits and the units after
// them (丁目, 番地, 号 ...). Both the notes' parser and the reading of an address use them.
namespace locate {

// The largest number read from a note or an address; longer runs of digits are no number.
inline constexpr int32_t kLargestNumber = 99'999'999;

// Whether `word` is written at `at` of `text`.
inline bool StartsWith(std::u16string_view text, std::size_t at, std::u16string_view word)
{
    return at <= text.size() && text.substr(at).starts_with(word);
}

// Reads the decimal digits at `at`; empty when there are none or too many.
inline std::optional<int32_t> DigitsAt(std::u16string_view text, std::size_t& at)
{
    std::size_t p = at;
    int64_t value = 0;
    while (p < text.size() && IsAsciiDigit(text[p])) {
        value = value * 10 + (text[p] - u'0');
        if (value > kLargestNumber)
            return std::nullopt;
        ++p;
    }
    if (p == at)
        return std::nullopt;
    at = p;
    return static_cast<int32_t>(value);
}

// The word after a number, which tells its level.
enum class NumberUnit : uint8_t
{
    None,
    Chome, // 丁目, 丁, 地割
    Block, // 番地, 番, 号
    Other, // 区, 組, 線, 条: counted as block numbers
};

// Reads the unit at `at`, moving past it.
inline NumberUnit ReadUnit(std::u16string_view text, std::size_t& at)
{
    for (std::u16string_view word : {u"丁目", u"地割", u"丁"})
        if (StartsWith(text, at, word)) {
            at += word.size();
            return NumberUnit::Chome;
        }
    for (std::u16string_view word : {u"番地", u"番", u"号"})
        if (StartsWith(text, at, word)) {
            at += word.size();
            return NumberUnit::Block;
        }
    for (std::u16string_view word : {u"区", u"組", u"線", u"条"})
        if (StartsWith(text, at, word)) {
            at += word.size();
            return NumberUnit::Other;
        }
    return NumberUnit::None;
}

} // namespace locate
