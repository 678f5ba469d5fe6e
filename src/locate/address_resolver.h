#pragma once

#include "store/data_files.h"
#include "store/fault.h"
#include "store/found_row.h"
#include "store/reached.h"
#include "store/records.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Finds the postcode records of a whole address written the way people write it:
// "東京都港区六本木3-7-1", "大阪府堺市北区新金岡町４丁１ー８", "串本町串本1234".
namespace locate {

// Longer texts are refused: no address is that long, and the time per address stays bounded.
inline constexpr std::size_t kMaxAddressLength = 256;

// At most this many records are given back, as many as a search lists.
inline constexpr int32_t kMaxLocatedRecords = 1000;

struct LocateResult
{
    store::Fault fault;   // a data file failed or is damaged
    bool refused = false; // empty, blanks only, or longer than kMaxAddressLength
    // Best first; empty when nothing fits. An office's own code is its office row.
    std::vector<store::FoundRow> records;
    store::Reached reached = store::Reached::None; // how the records were found
    // A code written before the address (〒100-0001, 100-0001, 1000001), seven digits; empty
    // when none was.
    std::u16string writtenCode;
    // A designated city's ward that the data no longer has, as written (浜松市中区, whose towns
    // are now in 浜松市中央区 and 浜松市浜名区), where the address was read without it.
    std::u16string oldCity;
};

// What the tables hold, for the figures.
struct ResolverTables
{
    int32_t cities = 0;       // city records read
    int32_t citiesLoaded = 0; // cities whose towns are in memory
    int32_t towns = 0;        // town rows (split rows joined) in memory
    bool officeNames = false; // the offices' names are read
};

// Reads the files of one data folder (pass DataFolder::Pin(), so that one resolver reads one set
// of files whatever a rebuild does meanwhile). The prefecture and city tables are read at the
// first Locate; a city's towns, with their notes parsed, when an address first names the city.
// Not for use from two threads at once.
//
// The records of an address, best first:
// - the prefecture may be left out or written without 都, 府 or 県, and the county (郡) before
//   a town or village; a ward may be written without its city (中央区鍛冶町): the cities that
//   have such a ward and such a town are then the candidates;
// - digits and letters in either width, numbers in kanji, 丁目/丁/番地/番/号/-/ー/の in their
//   usual forms, 大字/字 before a town or inside its name (大和町大字尼寺 for 大和町尼寺),
//   ヶ/ケ/が as written, variant kanji (髙, 﨑, 鰺 ...; see KanjiVariants), blanks anywhere;
// - the town whose name begins the rest of the address, the longest; of a town split over
//   several rows by its note (丁目 or block ranges, sub-areas, その他), the row that covers
//   the numbers or the sub-area written; a building with codes of its own when the address
//   names it, at the floor written;
// - a 町 that the data keeps without its old prefix (四谷荒木町 for 荒木町) when nothing else fits;
// - the city's "以下に掲載がない場合" row when no town of the city fits;
// - every candidate when the address leaves the choice open (the same city name in two
//   prefectures with no town to tell them apart, no number where the rows split by number);
// - where the folder holds jigyosyo.dat, a large office named by the text, first: its name alone
//   (宮内庁; also without 株式会社 or (株)), or its name after or before an address of the
//   office's city (東京都千代田区千代田1-1 宮内庁), the address's own records after it. A name
//   whose offices all lie outside the address's city leaves the address's records alone, and so
//   does a name that the address's own words make (千代田1-1 is no office called 千代田);
// - a name given apart (a list's column of names): its office in the address's town, else in
//   its city, first, as OfficeNames::FindByName fits them, where one code fits best;
// - a ward of a designated city that the data no longer has (浜松市中区) read as the city's
//   wards, and said (oldCity);
// - a code written before the address, given back (writtenCode).
// Each answer says how it was reached (Reached).
class AddressResolver
{
public:
    explicit AddressResolver(store::DataFolder folder);
    ~AddressResolver();
    AddressResolver(const AddressResolver&) = delete;
    AddressResolver& operator=(const AddressResolver&) = delete;

    LocateResult Locate(std::u16string_view address);
    // The address of an institution of this name (empty: none given).
    LocateResult Locate(std::u16string_view address, std::u16string_view name);

    // The furigana of the address as written, read as records[chosen] of its LocateResult
    // (Furigana); where the other records are of the same code and town and read the town
    // otherwise, with both readings. Empty when there is no such record or the folder has no
    // readings.
    std::string Furigana(std::u16string_view address, const std::vector<store::FoundRow>& records,
                         std::size_t chosen = 0) const;

    // Reads the prefecture and city tables now, as the first Locate would; the fault of a data
    // file that fails (for a batch that must not start without its files).
    store::Fault Open();
    // Reads every city's towns now (a batch names most of them anyway); a fault if a file fails.
    store::Fault LoadAll();
    ResolverTables Tables() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace locate
