/*
 * Turns the stored change records into display rows and back into tab-separated text. ListChanges
 * reads every record through FindChanges, counts added, retired and changed codes separately for
 * area and office sources, and builds the caption and summary from them. ChangesText then writes
 * the column names and the chosen rows of that list.
 */
#include "ui/changes_list.h"

#include "store/history.h"
#include "store/office_records.h"
#include "text/codec.h"
#include "ui/input_rules.h"

#include <limits>

namespace ui {
namespace {

// "1000001" as people write a code: "100-0001"; anything else as it is.
std::string CodeText(std::string_view code)
{
    std::string text = text::ToUtf8(code);
    // Only a seven-character text gets the hyphen after its third character, so "1000001" becomes
    // "100-0001". A hyphenated or shorter code passes unchanged.
    if (text.size() == 7)
        text.insert(3, "-");
    return text;
}

std::string CountsText(const char* what, const store::ChangeCounts& counts)
{
    return std::string(what) + " 追加 " + std::to_string(counts.added) + "・廃止 " + std::to_string(counts.retired) +
           "・変更 " + std::to_string(counts.changed);
}

void AddLine(std::string& text, std::span<const std::string_view> cells)
{
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0)
            text += '\t';
        text += cells[i];
    }
    text += '\n';
}

} // namespace

ChangeList ListChanges(const store::DataFolder& folder)
{
    ChangeList list;
    const std::optional<store::Date> date = store::ModifiedDate(folder, store::DataFile::Changes);
    list.caption = "変わった郵便番号" + (date ? "（" + ShortDate(*date) + " の更新）" : std::string());
    std::vector<store::ChangeRecord> changes;
    // On a fault the list comes back with only its caption set and no rows or summary.
    if ((list.fault = store::FindChanges(folder, {}, std::numeric_limits<int32_t>::max(), changes)))
        return list;
    store::ChangeCounts area;
    store::ChangeCounts offices;
    list.rows.reserve(changes.size());
    for (const store::ChangeRecord& change : changes) {
        // Any source other than the office source counts as area, and any change kind other than
        // added or retired counts as changed.
        store::ChangeCounts& counts = change.source == store::kSourceOffice ? offices : area;
        (change.change == store::kChangeAdded     ? counts.added
         : change.change == store::kChangeRetired ? counts.retired
                                                  : counts.changed) += 1;
        list.rows.push_back({CodeText(store::Text(change.code)), std::string(store::ChangeName(change.change)),
                             std::string(store::SourceName(change.source)), store::AddressBefore(change),
                             store::AddressAfter(change)});
    }
    list.summary = "前のデータから変わった郵便番号 " + std::to_string(list.rows.size()) + " 件（" +
                   CountsText("住所", area) +
                   (offices == store::ChangeCounts{} ? std::string() : "、" + CountsText("事業所", offices)) +
                   "）。行を選んでコピーすると、表計算ソフトに貼り付けられます。";
    return list;
}

std::string ChangesText(const ChangeList& list, std::span<const int> rows)
{
    std::string text;
    AddLine(text, kChangeColumns);
    const auto add = [&](const ChangeRow& row) {
        const std::array<std::string_view, 5> cells = {row.code, row.change, row.source, row.before, row.after};
        AddLine(text, cells);
    };
    if (rows.empty()) {
        for (const ChangeRow& row : list.rows)
            add(row);
    } else {
        // Numbers outside the list are skipped, and a number given twice writes its row twice.
        for (const int row : rows)
            if (row >= 0 && static_cast<std::size_t>(row) < list.rows.size())
                add(list.rows[static_cast<std::size_t>(row)]);
    }
    return text;
}

} // namespace ui
