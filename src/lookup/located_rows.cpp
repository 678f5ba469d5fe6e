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

} // namespace lookup
