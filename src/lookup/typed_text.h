#pragma once

#include <optional>
#include <string>
#include <string_view>

// What the user typed into the input box, read as the search it asks for. The window and the
// command line both take typed text through here, so that a code is a code in both.
namespace lookup {

// True when some character is neither "0".."9" nor "０".."９". False for the empty text.
bool HasNonDigit(std::u16string_view text);
// The typed number text as searched: half-width forms, every "-" removed.
std::u16string CleanNumberText(std::u16string_view typed);
// The typed address text as searched: without half-width blanks at either end.
std::u16string_view CleanAddressText(std::u16string_view typed);

// Enter in the input box: when the 4th character is "-", "ー" or "－", every "-", then every
// "ー", then every "－" is removed (dashes elsewhere go too); otherwise the text stays.
std::u16string RemoveCodeDashes(std::u16string_view text);

// The seven half-width digits of a postcode written in one of its common pasted forms: half- or
// full-width digits, "-", "－", "ー" or a like dash (or blanks in its place) after the third
// digit, a leading "〒", blanks around the whole. Nothing when the text is anything else.
std::optional<std::u16string> PostcodeFromPastedText(std::u16string_view text);

// How the search was asked for.
enum class SearchAsked
{
    Enter,         // Enter in the input box: the text decides which search
    NumberButton,  // 番号検索, or a number search of the command line
    AddressButton, // 住所検索, or an address search of the command line
};

enum class TypedAction
{
    Nothing,       // Enter on an empty box
    Beep,          // nothing is left to search
    NotANumber,    // a number search of a text that is no code: beep, and the box keeps the focus
    NumberSearch,  // searchText: the leading digits of a code, half-width
    AddressSearch, // searchText: part of a city or town name
};

struct TypedSearch
{
    TypedAction action = TypedAction::Nothing;
    std::u16string searchText;
    std::u16string shown; // what the input box shows from here on, until a search empties it
};

// Digits (half- or full-width) with a dash after the third digit, and a code written as people
// paste it (〒100-0001, 100 0001), search by number; any other text by address.
TypedSearch RouteTypedText(std::u16string_view typed, SearchAsked asked);

} // namespace lookup
