#pragma once

#include <optional>
#include <string>
#include <string_view>

// What a list's cell reads as: a postcode, a whole address, a part of an address, or the name
// of a column. The guess of a list's layout and the conversion read cells the same way.
namespace convert {

struct CellCode
{
    std::u16string code;        // seven half-width digits
    bool restoredZeros = false; // a number that lost its leading zeros, given them back
};

// The code a cell holds in any form that a number search takes whole (half- or full-width
// digits, a dash or blank after the third, 〒 before, blanks around). With restoreDroppedZeros,
// also five or six ASCII digits alone: a code such as 0600042 or 0010010 that a spreadsheet kept
// as a number and so wrote without its leading zeros.
std::optional<CellCode> ReadCode(std::string_view utf8, bool restoreDroppedZeros);

// True for five or six ASCII digits alone, which ReadCode restores.
bool IsDroppedZeroCode(std::string_view utf8);

// Reads as a whole address: after blanks and a code written before it, a prefecture's name, or
// a city's (a name ending in 市, 区, 町 or 村), followed by more of the address. A 町 or 村 needs
// two characters of name before it, so that names such as 中村 or 木村 are not taken for one.
bool ReadsAsAddress(std::string_view utf8);

// A prefecture's name alone (東京都, 北海道), as a column of split addresses holds it.
bool IsPrefectureName(std::string_view utf8);
// A city's name alone (港区, 札幌市中央区, 余市郡仁木町), as a column of split addresses holds it.
bool IsCityName(std::string_view utf8);

enum class HeaderWord
{
    None,
    Code,    // 郵便番号, 〒, zip, postcode, postal
    Address, // 住所, 所在地, 都道府県, 市区町村, 町域, 番地, address
    Name,    // 名称, 会社名, 事業所名, 施設名, 学校名, 病院名, 団体名, 法人名 ...; company, name
};

// The column a header cell names, by the words headers use (English ones in either case); None
// for a cell that reads as a code or an address itself.
HeaderWord HeaderWordOf(std::string_view utf8);

// A cell that names an institution by what it is: 株式会社, (株), 大学, 病院, 省, 庁, 協会 ...
bool NamesAnInstitution(std::string_view utf8);

} // namespace convert
