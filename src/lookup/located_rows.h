#pragma once

#include "locate/address_resolver.h"
#include "lookup/search.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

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

// The address search; when no row contains the text, the text read as a whole address: the
// rows of the records it belongs to, with `located` set. The resolver is made at its first use
// and kept by the caller for the next search of the same set, since its tables take long to
// build.
SearchResult AddressSearchOrLocate(const store::DataFolder& folder, std::u16string_view searchText,
                                   int32_t postcodeCount, SearchSink& sink,
                                   std::unique_ptr<locate::AddressResolver>& resolver);

} // namespace lookup
