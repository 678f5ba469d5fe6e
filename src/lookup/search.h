#pragma once

#include "store/data_files.h"
#include "store/fault.h"
#include "store/records.h"

#include <cstdint>
#include <string>
#include <string_view>

// The number search over ubinind.dat and the address search over ubinno.dat. Both hand their
// rows to a SearchSink; the caller adds SummaryRow(rowCount) after them.
namespace lookup {

// A search lists at most this many rows; reaching it ends the scan.
inline constexpr int32_t kMaxSearchRows = 1000;

// Shown when a search reached kMaxSearchRows (UTF-8).
inline constexpr std::string_view kTooManyRowsMessage = "件数が多いので絞り込んで再度検索して下さい。";

// The row text: code fitted to 9 bytes, prefecture, an ideographic blank, city, an
// ideographic blank, town (each cleaned). Its length in characters sets the scroll extent.
std::string SearchRowText(const store::PostcodeRecord& record);
// A search row: the row text fitted to 140 bytes, then the record number in decimal. The
// fitted part ends in at least seven blanks, so the last seven characters give the number back.
std::string SearchRow(const store::PostcodeRecord& record, int32_t recordNumber);
// "＊＊＊＊  <count> 件 見つかりました　＊＊＊＊" in code page 932.
std::string SummaryRow(int32_t count);

// Receives the rows of a search in list order.
class SearchSink
{
public:
    virtual ~SearchSink() = default;
    // One search row (code page 932) for the record that has the given number in ubinno.dat.
    virtual void AddSearchRow(std::string_view cp932Row, const store::PostcodeRecord& record, int32_t recordNumber) = 0;
};

struct SearchResult
{
    store::Fault fault;        // a file failed, or a link or count reached outside its file
    bool found = false;        // the number search found an index entry (else the window beeps)
    int32_t rowCount = 0;      // rows handed to the sink; what the summary row counts
    int32_t longestLength = 0; // the longest row text in characters (0 when no row)
    bool capped = false;       // stopped at kMaxSearchRows
    bool located = false;      // the rows were found by reading the text as a whole address
};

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

// Rows for every postcode record whose code begins with searchText (the cleaned digits), in
// index order, at most kMaxSearchRows.
SearchResult NumberSearch(const store::DataFolder& folder, std::u16string_view searchText, int32_t indexCount,
                          SearchSink& sink);

// Rows for every postcode record among the first postcodeCount whose stored city field (30
// bytes, trailing blanks included) directly followed by its stored town field (80 bytes)
// contains searchText (cleaned by CleanAddressText), in record order, at most kMaxSearchRows.
// The comparison is exact, character by character. A text with a character that has no
// code page 932 form finds nothing.
SearchResult AddressSearch(const store::DataFolder& folder, std::u16string_view searchText, int32_t postcodeCount,
                           SearchSink& sink);

} // namespace lookup
