#include "convert/place_decoder.h"

#include "text/codec.h"

namespace convert {

const std::string& PlaceDecoder::LastDecoded::ToUtf8(std::string_view cp932)
{
    if (cp932 != bytes || utf8.empty()) {
        bytes.assign(cp932);
        utf8 = text::ToUtf8(cp932);
    }
    return utf8;
}

void PlaceDecoder::Decode(const store::FoundRow& row, Place& place)
{
    const store::OfficeRecord& record = row.record;
    place.code = text::ToUtf8(store::Text(record.code));
    place.prefecture = prefecture.ToUtf8(store::Text(record.prefecture));
    place.city = city.ToUtf8(store::Text(record.city));
    place.town = text::ToUtf8(store::Text(record.town));
    place.officeName.clear();
    place.retiredOn.clear();
    place.recordNumber = row.kind == store::RowKind::Area ? row.recordNumber : 0;
    if (row.kind == store::RowKind::Area)
        return;
    place.town += text::ToUtf8(store::Text(record.street));
    place.officeName = text::ToUtf8(store::Text(record.name));
    if (row.kind == store::RowKind::Retired)
        place.retiredOn = store::Text(row.retiredOn);
}

} // namespace convert
