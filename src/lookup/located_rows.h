#pragma once

#include "locate/address_resolver.h"
#include "lookup/search.h"

#include <cstdint>
#include <string>

// When no row contains the typed text, the window reads it as a whole address and lists the
// records it belongs to as search rows, so that they copy in every form.
namespace lookup {

// "＊＊＊＊  <count> 件 住所として読み取って見つかりました　＊＊＊＊" in code page 932: the
// summary row after records found by reading the text as an address. Like the summary row, it
// names no record.
std::string LocatedSummaryRow(int32_t count);

// Hands the records to the sink as search rows, best first, at most kMaxSearchRows; the result
// counts them as a search does, with `located` set.
SearchResult ListLocatedRecords(const locate::LocateResult& located, SearchSink& sink);

} // namespace lookup
