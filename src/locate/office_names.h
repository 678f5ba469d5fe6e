#pragma once

#include "store/fault.h"
#include "store/record_file.h"

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The large offices of jigyosyo.dat by their names, folded as addresses are, so that an address
// that names an office ("宮内庁", "東京都千代田区千代田1-1 宮内庁") finds the office's own code.
namespace locate {

// Names longer than this are not looked up.
inline constexpr std::size_t kLongestOfficeName = 96;

// How a name given apart from its address (a list's column of names) names an office, best first.
enum class NameFit : uint8_t
{
    Same,        // the same name
    MainOffice,  // the name and then a main office's word: 東京大学 for 東京大学本部事務組織, 筑波大学（事務局）
    OfficeFirst, // the office's whole name begins the name given: トヨタ自動車本社 for トヨタ自動車
    GivenLast,   // the name given ends the office's: 虎の門病院 for 国家公務員共済組合連合会虎の門病院
    GivenFirst,  // the name given begins the office's: 東京大学 for 東京大学工学部
};

struct NameMatch
{
    int32_t office = 0; // in jigyosyo.dat
    NameFit fit = NameFit::Same;
};

class OfficeNames
{
public:
    // Reads every office's name from the open jigyosyo.dat: each under its folded form, and
    // under that form without a company's legal form at its start or end (株式会社, (株), 有限会社
    // ...), as people leave it out.
    store::Fault Read(const store::RecordFile& offices);
    bool Empty() const { return names.empty(); }

    // The offices (numbers in jigyosyo.dat, in file order) whose name is exactly `name`, folded.
    std::span<const int32_t> Find(std::u16string_view name) const;
    // The longest name that `text` ends with, shorter than the text, and its offices; the
    // name's length is 0 when none. A quick look at the text's last two characters turns most
    // addresses away.
    std::span<const int32_t> FindAtEnd(std::u16string_view text, std::size_t& length) const;
    // The same for the name that `text` begins with.
    std::span<const int32_t> FindAtStart(std::u16string_view text, std::size_t& length) const;

    // The offices that a name, folded, may stand for, compared without the legal forms and
    // titles of corporations that lists write or leave out anywhere in a name (株式会社, (株),
    // 国立大学法人, 学校法人 ...): the same name, that name and a main office's word, a name that
    // begins the one given, or one that the name given ends or begins. At most `limit`, best
    // fit first.
    void FindByName(std::u16string_view folded, std::size_t limit, std::vector<NameMatch>& out) const;
    // A folded name without its legal forms and titles.
    static std::u16string Bare(std::u16string_view folded);

private:
    struct Name
    {
        uint32_t at = 0; // in names
        uint16_t length = 0;
        int32_t firstOffice = 0; // in offices
        int32_t officeCount = 0;
    };
    std::u16string_view Text(const Name& name) const { return std::u16string_view(keys).substr(name.at, name.length); }
    // The offices of the name of this text and hash; empty when there is none.
    std::span<const int32_t> Lookup(std::u16string_view name, uint64_t hash) const;
    static std::size_t EndingBit(char16_t last, char16_t beforeLast);

    std::u16string keys;
    std::vector<Name> names;
    std::vector<int32_t> offices;
    std::vector<int32_t> slots;                  // names by the hash of their text, -1 for none
    std::bitset<kLongestOfficeName + 1> lengths; // the lengths names have
    std::vector<bool> endings;                   // the last two characters of every name, hashed
    // Every office under its bare name, sorted by that name, for FindByName.
    struct BareName
    {
        uint32_t at = 0; // in bareKeys
        uint16_t length = 0;
        int32_t office = 0;
    };
    std::u16string_view Text(const BareName& name) const
    {
        return std::u16string_view(bareKeys).substr(name.at, name.length);
    }
    std::u16string bareKeys;
    std::vector<BareName> bareNames;
    // The same names written backwards, sorted, for a name given that ends an office's.
    std::u16string reversedKeys;
    std::vector<BareName> reversedNames;
};

} // namespace locate
