#include "lookup/located_rows.h"

#include "text/codec.h"
#include "text/fixed_width.h"

#include <algorithm>

namespace lookup {

std::string LocatedSummaryRow(int32_t count)
{
    return "\x81\x96\x81\x96\x81\x96\x81\x96  " + std::to_string(count) + " " +
           text::FromUtf8("件 住所として読み取って見つかりました　＊＊＊＊").value_or(std::string());
}

// The resolver stops at the searches' own cap.
static_assert(locate::kMaxLocatedRecords == kMaxSearchRows);

SearchResult ListLocatedRecords(const locate::LocateResult& located, SearchSink& sink)
{
    SearchResult result;
    result.located = true;
    for (const locate::LocatedRecord& found : located.records) {
        if (result.rowCount == kMaxSearchRows) {
            result.capped = true;
            break;
        }
        sink.AddSearchRow(SearchRow(found.record, found.recordNumber), found.record, found.recordNumber);
        ++result.rowCount;
        result.longestLength = std::max(result.longestLength, text::CharCount(SearchRowText(found.record)));
    }
    result.found = result.rowCount > 0;
    return result;
}

SearchResult AddressSearchOrLocate(const store::DataFolder& folder, std::u16string_view searchText,
                                   int32_t postcodeCount, SearchSink& sink,
                                   std::unique_ptr<locate::AddressResolver>& resolver)
{
    const SearchResult result = AddressSearch(folder, searchText, postcodeCount, sink);
    if (result.rowCount > 0 || result.fault)
        return result;
    // No row contains the text: it may be a whole address, as people paste one.
    if (!resolver)
        resolver = std::make_unique<locate::AddressResolver>(folder);
    const locate::LocateResult located = resolver->Locate(searchText);
    if (located.fault) {
        SearchResult failed = result;
        failed.fault = located.fault;
        return failed;
    }
    return located.records.empty() ? result : ListLocatedRecords(located, sink);
}

} // namespace lookup
