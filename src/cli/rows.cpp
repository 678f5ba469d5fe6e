/*
 * RowPrinter::Print builds one row field by field in the reused member buffer and writes it to out
 * with a single WriteText. Codes, towns, streets and names are decoded on every call. Prefecture
 * and city go through LastDecoded caches, which keep the last bytes and their UTF-8.
 */
#include "cli/rows.h"

#include "platform/console.h"
#include "text/codec.h"

namespace cli {

const std::string& LastDecoded::ToUtf8(std::string_view cp932)
{
    // Compares with the cached bytes, so only a different text is converted again; the returned
    // reference stays valid until the next call with differing bytes.
    if (cp932 != bytes) {
        bytes = cp932;
        utf8 = text::ToUtf8(cp932);
    }
    return utf8;
}

void RowPrinter::Print(const store::FoundRow& row, std::string_view more)
{
    const store::OfficeRecord& record = row.record;
    switch (row.kind) {
    case store::RowKind::Area:
        line = std::to_string(row.recordNumber);
        break;
    case store::RowKind::Office:
        line = lookup::kOfficeMark + std::to_string(row.recordNumber);
        break;
    case store::RowKind::Retired:
        line = lookup::kRetiredMark;
        break;
    }
    line += '\t';
    line += text::ToUtf8(store::Text(record.code));
    line += '\t';
    line += prefecture.ToUtf8(store::Text(record.prefecture));
    line += '\t';
    line += city.ToUtf8(store::Text(record.city));
    line += '\t';
    line += text::ToUtf8(store::Text(record.town));
    if (!more.empty()) {
        line += '\t';
        line += more;
    }
    if (row.kind != store::RowKind::Area) {
        line += '\t';
        line += text::ToUtf8(store::Text(record.street));
        line += '\t';
        line += text::ToUtf8(store::Text(record.name));
    }
    if (row.kind == store::RowKind::Retired) {
        line += "\t廃止\t";
        line += text::ToUtf8(store::Text(row.retiredOn));
    }
    line += '\n';
    platform::WriteText(out, line);
}

} // namespace cli
