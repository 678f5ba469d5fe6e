#pragma once

#include <bitset>
#include <cstddef>
#include <string>
#include <string_view>

// How the address searches look for a text in stored code page 932 bytes without decoding every
// record: the text's bytes, and where its characters start.
namespace lookup {

// The longest text, in bytes, that a pattern is made for.
inline constexpr std::size_t kMaxPatternBytes = 256;

struct AddressPattern
{
    enum class Kind
    {
        Nothing, // some character cannot occur in decoded text, or the text is too long to occur
        All,     // the empty text occurs everywhere
        Bytes,   // every character has one form: byte matches that start a character
        Decode,  // a character has two forms: filter by bytes, confirm on the decoded text
    };
    Kind kind = Kind::Nothing;
    std::string needle;                           // Bytes: the text; Decode: a filter (may be empty)
    std::bitset<kMaxPatternBytes + 1> boundaries; // Bytes: offsets in needle where a character starts
    std::u16string text;                          // Decode: the text itself
};

// The pattern of a text that can occur only in at most maxBytes bytes (maxBytes <=
// kMaxPatternBytes).
AddressPattern MakePattern(std::u16string_view searchText, std::size_t maxBytes);

// True when offset `at` of a field starts a character, as the decoder splits the field.
bool IsCharacterStart(std::string_view field, std::size_t at);

} // namespace lookup
