#include "cli/rows.h"

#include "text/codec.h"

namespace cli {

const std::string& LastDecoded::ToUtf8(std::string_view cp932)
{
    if (cp932 != bytes) {
        bytes = cp932;
        utf8 = text::ToUtf8(cp932);
    }
    return utf8;
}

void RowPrinter::Print(int32_t recordNumber, const store::PostcodeRecord& record, std::string_view more)
{
    line = std::to_string(recordNumber);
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
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), out);
}

} // namespace cli
