#pragma once

#include <string>

// What the text functions answer for every character they treat, as lines of text: the tables
// the Linux build wrote once into tests/data/text/, which every build must answer alike (the
// Windows build links ICU built from the same source; these tables show that it answers alike).
namespace testsupport {

// Every byte, and every lead byte with every trail byte (40 to FC): the UTF-16 it decodes to,
// and "!" where FindInvalidCp932 refuses it.
std::string Cp932DecodingTable();
// Every character of the Basic Multilingual Plane that code page 932 can write: its bytes, and
// "2" where HasTwoForms; every other character must be refused.
std::string Cp932EncodingTable();
// Every character that ToHalfWidth changes, and what it becomes.
std::string HalfWidthTable();
// Every character that ToFullWidth changes, and each half-width katakana with each voiced mark.
std::string FullWidthTable();
// Every character that the address folding changes (NFKC with case folding, the dashes and
// blanks, the variant kanji), and what it becomes.
std::string FoldingTable();

// The tables by their file names under tests/data/text/.
struct TextTable
{
    const char* fileName;
    std::string (*make)();
};
inline constexpr TextTable kTextTables[] = {
    {"cp932_decoding.txt", Cp932DecodingTable},
    {"cp932_encoding.txt", Cp932EncodingTable},
    {"half_width.txt", HalfWidthTable},
    {"full_width.txt", FullWidthTable},
    {"folding.txt", FoldingTable},
};

} // namespace testsupport
