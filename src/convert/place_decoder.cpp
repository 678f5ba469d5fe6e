#include "convert/place_decoder.h"

#include "lookup/copy.h"
#include "text/codec.h"
#include "text/kana.h"

namespace convert {

template <typename Make> const std::string& PlaceDecoder::LastDecoded::Text(std::string_view cp932, Make make)
{
    if (cp932 != bytes || utf8.empty()) {
        bytes.assign(cp932);
        utf8 = make(cp932);
    }
    return utf8;
}

const std::string& PlaceDecoder::LastDecoded::ToUtf8(std::string_view cp932)
{
    return Text(cp932, [](std::string_view b) { return text::ToUtf8(b); });
}

const std::string& PlaceDecoder::LastDecoded::ToKatakana(std::string_view cp932Reading)
{
    return Text(cp932Reading, [](std::string_view b) { return text::ReadingText(b, text::KanaForm::Katakana); });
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
    const store::Reading& reading = row.reading;
    place.kana.prefecture = prefectureKana.ToKatakana(store::Text(reading.prefecture));
    place.kana.city = cityKana.ToKatakana(store::Text(reading.city));
    place.kana.town = text::ReadingText(store::Text(reading.town), text::KanaForm::Katakana);
    place.kana.officeName = text::ReadingText(store::Text(reading.name), text::KanaForm::Katakana);
    if (row.kind == store::RowKind::Area) {
        place.furigana = lookup::JoinFurigana(place.kana.prefecture, place.kana.city, place.kana.town);
        return;
    }
    const std::string street = text::ToUtf8(store::Text(record.street));
    place.furigana =
        lookup::JoinFurigana(place.kana.prefecture, place.kana.city, place.kana.town, street, place.kana.officeName);
    place.town += street;
    place.officeName = text::ToUtf8(store::Text(record.name));
    if (row.kind == store::RowKind::Retired)
        place.retiredOn = store::Text(row.retiredOn);
}

} // namespace convert
