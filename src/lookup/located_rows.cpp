#include "lookup/located_rows.h"

#include "text/codec.h"

#include <vector>

namespace lookup {

std::string LocatedMessage(locate::Reached reached)
{
    switch (reached) {
    case locate::Reached::TownAndNote:
        return "住所として読み取って見つかりました";
    case locate::Reached::TownOnly:
    case locate::Reached::OfficeName:
        return "住所として読み取って見つかりました（" + std::string(locate::Describe(reached)) + "）";
    case locate::Reached::CityOnly:
    case locate::Reached::Several:
        return "住所として読み取りました（" + std::string(locate::Describe(reached)) + "）";
    case locate::Reached::None:
        break;
    }
    return "住所として読み取りました";
}

std::string LocatedSummaryRow(int32_t count, locate::Reached reached)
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

// The resolver stops at the searches' own cap.
static_assert(locate::kMaxLocatedRecords == kMaxSearchRows);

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
