#pragma once

#include <cstdint>
#include <string_view>

// How the whole-address resolver reached the rows it found, so that whoever reads a list of
// answers knows which of them to check. The searches and the lists carry it with the rows.
namespace store {

enum class Reached : uint8_t
{
    None, // nothing found
    // The town and the row of it that the address belongs to: the numbers, sub-area or floor
    // written fit the row's note, or the town has one code whatever follows its name.
    TownAndNote,
    // The town, but not which of its rows: its rows split by note into several codes and the
    // address confirms none of them (it writes no number there, or one that no note lists, and
    // only the town's plain or その他 row is left); or more of a name follows the town's that
    // the data does not know; or an old prefix was passed over to find it.
    TownOnly,
    // The city alone: its 以下に掲載がない場合 row (no town of the city fits what is written,
    // a misspelt town among them), its 一円 row, or its row for a number right after its name.
    CityOnly,
    // The rows that fit best hold more than one code.
    Several,
    // A large office named in the text (alone, or before or after its address): its own code.
    OfficeName,
};

// The short label of an answer's state for lists and the command line, in UTF-8:
// "町域・番地まで一致", "町域のみ一致", "市区町村のみ", "候補が複数", "事業所名で一致", "見つかりません".
std::string_view Describe(Reached reached);

} // namespace store
