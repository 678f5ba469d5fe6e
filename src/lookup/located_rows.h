#pragma once

#include "lookup/search.h"
#include "store/reached.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Only driven here, never named in a row or a result: a caller that keeps one includes
// locate/address_resolver.h.
namespace locate {
class AddressResolver;
}

// When no row contains the typed text, the window reads it as a whole address and lists the
// records it belongs to as search rows, so that they copy in every form.
namespace lookup {

// "＊＊＊＊  <count> 件 住所として読み取って見つかりました　＊＊＊＊" in code page 932: the
// summary row after records found by reading the text as an address, with how they were reached
// where the town and its row were not both found: "（町域のみ一致）", "（事業所名で一致）"; an answer
// of the city alone or of several candidates says "住所として読み取りました（市区町村のみ）" or
// "（候補が複数）", never that the address was found. Like the summary row, it names no record.
std::string LocatedSummaryRow(int32_t count, store::Reached reached);
// The same words alone, in UTF-8: "住所として読み取って見つかりました（町域のみ一致）".
std::string LocatedMessage(store::Reached reached);

// The summary row that ends the list after a search: of the offices when an address search
// listed some, of a retired code, of located records, else SummaryRow.
std::string SummaryRowOf(const SearchResult& result);

// The address search; when no area row contains the text, the text read as a whole address: the
// rows of the records it belongs to, with `located` set. The offices that contain the text follow
// either (see AddressSearch), without those listed already. The resolver is made at its first use
// and kept by the caller for the next search of the same set, since its tables take long to build.
SearchResult AddressSearchOrLocate(const store::DataFolder& folder, std::u16string_view searchText,
                                   int32_t postcodeCount, SearchSink& sink,
                                   std::unique_ptr<locate::AddressResolver>& resolver);

} // namespace lookup
