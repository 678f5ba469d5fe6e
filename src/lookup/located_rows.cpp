#include "lookup/located_rows.h"

#include "locate/address_resolver.h"
#include "text/codec.h"

#include <vector>

namespace lookup {
namespace {

// The resolver stops at the searches' own cap.
static_assert(locate::kMaxLocatedRecords == kMaxSearchRows);

// Hands the records to the sink as search rows (an office's as an office row), best first, at
// most kMaxSearchRows; the result counts them as a search does, with `located` and `reached` set.
SearchResult ListLocatedRecords(const locate::LocateResult& located, SearchSink& sink)
{
    SearchResult result;
    result.located = true;
    result.reached = located.reached;
    for (const store::FoundRow& found : located.records)
        if (!AddFoundRow(sink, found, result))
            break;
    result.found = result.rowCount > 0;
    return result;
}

} // namespace

std::string LocatedMessage(store::Reached reached)
{
    switch (reached) {
    case store::Reached::TownAndNote:
        return "住所として読み取って見つかりました";
    case store::Reached::TownOnly:
    case store::Reached::OfficeName:
        return "住所として読み取って見つかりました（" + std::string(store::Describe(reached)) + "）";
    case store::Reached::CityOnly:
    case store::Reached::Several:
        return "住所として読み取りました（" + std::string(store::Describe(reached)) + "）";
    case store::Reached::None:
        break;
    }
    return "住所として読み取りました";
}

std::string LocatedSummaryRow(int32_t count, store::Reached reached)
{
    return "\x81\x96\x81\x96\x81\x96\x81\x96  " + std::to_string(count) + " " +
           text::FromUtf8("件 " + LocatedMessage(reached) + "　＊＊＊＊").value_or(std::string());
}

std::string SummaryRowOf(const SearchResult& result)
{
    if (result.retired)
        return RetiredSummaryRow();
    if (result.officeRowCount > 0)
        return OfficeSummaryRow(result.officeRowCount);
    if (result.located)
        return LocatedSummaryRow(result.rowCount, result.reached);
    return SummaryRow(result.rowCount);
}

SearchResult AddressSearchOrLocate(const store::DataFolder& folder, std::u16string_view searchText,
                                   int32_t postcodeCount, SearchSink& sink,
                                   std::unique_ptr<locate::AddressResolver>& resolver)
{
    SearchResult result = AreaAddressSearch(folder, searchText, postcodeCount, sink);
    if (result.fault)
        return result;
    std::vector<int32_t> listed;
    if (result.rowCount == 0) {
        // No row contains the text: it may be a whole address, as people paste one.
        if (!resolver)
            resolver = std::make_unique<locate::AddressResolver>(folder);
        const locate::LocateResult located = resolver->Locate(searchText);
        if (located.fault) {
            result.fault = located.fault;
            return result;
        }
        if (!located.records.empty()) {
            result = ListLocatedRecords(located, sink);
            for (const store::FoundRow& found : located.records)
                if (found.kind == store::RowKind::Office)
                    listed.push_back(found.recordNumber);
        }
    }
    const std::string areaSummary =
        result.located ? LocatedSummaryRow(result.rowCount, result.reached) : SummaryRow(result.rowCount);
    OfficeAddressSearch(folder, searchText, areaSummary, listed, sink, result);
    return result;
}

} // namespace lookup
