#pragma once

#include "store/data_files.h"
#include "store/fault.h"
#include "store/found_row.h"
#include "store/office_records.h"
#include "store/reached.h"
#include "store/records.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The number search over ubinind.dat (and jigyoind.dat) and the address search over ubinno.dat
// (and jigyosyo.dat). Both hand their rows to a SearchSink; the caller adds SummaryRowOf(result)
// after them (located_rows.h).
//
// The rows of List3 after a search, code page 932, each ending in what it stands for:
//   area row     the row text fitted to kSearchRowWidth (140) bytes, then the number of the
//                postcode record in ubinno.dat in decimal: "1000001  東京都　千代田区　千代田     ...7"
//   office row   the row text (the town directly followed by the street, an ideographic blank and
//                the office's name) fitted to kWideRowWidth (480) bytes, then "J" and the number
//                of the office's record in jigyosyo.dat: "1008111  東京都　千代田区　千代田１－１　宮内庁  ...J4945"
//   retired row  "【廃止】", the code's last address and the edition it was retired in, fitted to
//                kWideRowWidth bytes, then "R": it names no record
//   summary row  "＊＊＊＊  ..." (SummaryRow and the others): it names nothing
// The fitted part ends in at least seven blanks, so the last seven characters of a row hold its
// reference: blanks, then the digits (area), "J" and digits (office) or "R" (retired).
namespace lookup {

// A search lists at most this many rows; reaching it ends the scan.
inline constexpr int32_t kMaxSearchRows = 1000;

// Shown when a search reached kMaxSearchRows (UTF-8).
inline constexpr std::string_view kTooManyRowsMessage = "件数が多いので絞り込んで再度検索して下さい。";

inline constexpr int32_t kSearchRowWidth = 140;
inline constexpr int32_t kWideRowWidth = 480;
inline constexpr char kOfficeMark = 'J';
inline constexpr char kRetiredMark = 'R';

// The row text of an area row: code fitted to 9 bytes, prefecture, an ideographic blank, city, an
// ideographic blank, town (each cleaned). Its length in characters sets the scroll extent.
std::string SearchRowText(const store::PostcodeRecord& record);
// An area row: the row text fitted to 140 bytes, then the record number in decimal.
std::string SearchRow(const store::PostcodeRecord& record, int32_t recordNumber);
// The row text and the whole row of any kind, as the layout above says.
std::string SearchRowText(const store::FoundRow& row);
std::string SearchRow(const store::FoundRow& row);
// The row made from the row text SearchRowText(row) gave.
std::string SearchRowOf(std::string_view rowText, const store::FoundRow& row);

// A retired code's edition as people read it (UTF-8): "2026-04-27" as "2026年4月27日"; a field
// that holds no such date as it stands.
std::string RetiredOnText(const store::TextField<10>& retiredOn);

// What a row of List3 refers to: read back from its last seven characters.
struct RowReference
{
    store::RowKind kind = store::RowKind::Area;
    int32_t recordNumber = 0; // 0 for Retired
    bool operator==(const RowReference&) const = default;
};
// nullopt for a row that refers to nothing, such as a summary row.
std::optional<RowReference> SearchRowReference(std::string_view cp932Row);

// "＊＊＊＊  <count> 件 見つかりました　＊＊＊＊" in code page 932.
std::string SummaryRow(int32_t count);
// "＊＊＊＊  <count> 件 事業所が見つかりました　＊＊＊＊": after the offices an address search lists.
std::string OfficeSummaryRow(int32_t count);
// "＊＊＊＊  この番号は廃止されました　＊＊＊＊": after a retired code's row.
std::string RetiredSummaryRow();

// Receives the rows of a search in list order.
class SearchSink
{
public:
    virtual ~SearchSink() = default;
    // One search row (code page 932) and what it shows.
    virtual void AddSearchRow(std::string_view cp932Row, const store::FoundRow& row) = 0;
    // A summary row that closes the area rows when the offices follow them (the caller adds the
    // last summary row). A list that shows no summaries ignores it.
    virtual void AddSummaryRow(std::string_view cp932Row) { (void)cp932Row; }
    // Whether the rows it takes need their readings (FoundRow::reading); a sink that shows none
    // spares the search reading them.
    virtual bool WantsReadings() const { return true; }
};

struct SearchResult
{
    store::Fault fault;         // a file failed, or a link or count reached outside its file
    bool found = false;         // something was listed, a retired code included (else the window beeps)
    int32_t rowCount = 0;       // search rows handed to the sink, of every kind but the retired row
    int32_t officeRowCount = 0; // of them, the offices an address search lists under their own summary
    int32_t longestLength = 0;  // the longest row text in characters (0 when no row)
    bool capped = false;        // stopped at kMaxSearchRows
    bool located = false;       // the rows were found by reading the text as a whole address
    bool retired = false;       // a whole code no row has, answered with its entry of haishi.dat
    // Of located rows, how they were reached.
    store::Reached reached = store::Reached::None;
};

// Hands one row to the sink and counts it in the result as the searches do; false once the
// row limit is reached.
bool AddFoundRow(SearchSink& sink, const store::FoundRow& row, SearchResult& result);

// Where FindIndexStart stands: the first index entry whose code begins with the text.
struct IndexStart
{
    store::Fault fault;
    bool found = false;
    int32_t position = 0; // 1-based entry number; 0 when not found
};

// A lower-bound binary search over ubinind.dat, held in memory once for the search.
// indexCount is the count taken at start-up; an index shorter than it is damaged.
IndexStart FindIndexStart(const store::DataFolder& folder, std::u16string_view searchText, int32_t indexCount);

// Rows for every postcode record and every office whose code begins with searchText (the
// cleaned digits), in code order, the area rows of a code before its offices, each source in
// its index's order; at most kMaxSearchRows. A whole code (seven digits) that no row has but
// haishi.dat holds gets one retired row instead, with `retired` set. A folder without the
// office files or the history lists the area rows alone.
SearchResult NumberSearch(const store::DataFolder& folder, std::u16string_view searchText, int32_t indexCount,
                          SearchSink& sink);

// Rows for every postcode record among the first postcodeCount whose stored city field (30
// bytes, trailing blanks included) directly followed by its stored town field (80 bytes)
// contains searchText (cleaned by CleanAddressText), in record order; then, after a summary row
// of the area rows (AddSummaryRow), every office whose name, or whose town directly followed by
// its street (as written, without the blanks that fill the town's field), contains it, in the
// order of jigyosyo.dat. At most kMaxSearchRows of both. The comparison is exact, character by
// character. A text with a character that has no code page 932 form finds nothing.
SearchResult AddressSearch(const store::DataFolder& folder, std::u16string_view searchText, int32_t postcodeCount,
                           SearchSink& sink);

// The area rows of AddressSearch alone.
SearchResult AreaAddressSearch(const store::DataFolder& folder, std::u16string_view searchText, int32_t postcodeCount,
                               SearchSink& sink);

// The office rows of AddressSearch alone, added to `result` (the rows listed before them): the
// summary row `areaSummary` goes to the sink before the first office row; offices whose record
// number is in `listed` are left out. Ends at kMaxSearchRows rows in all. A folder without
// jigyosyo.dat lists none.
void OfficeAddressSearch(const store::DataFolder& folder, std::u16string_view searchText, std::string_view areaSummary,
                         const std::vector<int32_t>& listed, SearchSink& sink, SearchResult& result);

} // namespace lookup
