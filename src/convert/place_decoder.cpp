/*
 * Turns found rows, stored in code page 932, into UTF-8 places and tidies their towns. Decode
 * fills a place from a row and ends with SplitNote, which moves the post office's remarks out of
 * an area row's town into its note. JoinContinuedRows then merges a code's decoded places whose
 * bracketed note runs on over later rows. Four LastDecoded caches, kept across Decode calls, skip
 * decoding a prefecture or city that repeats the last row's.
 */
#include "convert/place_decoder.h"

#include "lookup/copy.h"
#include "text/codec.h"
#include "text/kana.h"

namespace convert {
namespace {

constexpr std::string_view kOpen = "（";
constexpr std::string_view kClose = "）";

// True when the last （ has no ） after it, as in （御池通…、 which a later row closes; a note with no （
// at all is not open.
bool NoteOpen(const std::string& note)
{
    const std::size_t open = note.rfind(kOpen);
    return open != std::string::npos && note.find(kClose, open) == std::string::npos;
}

} // namespace

void SplitNote(Place& place)
{
    std::string& town = place.town;
    place.note.clear();
    if (!place.officeName.empty() || town.empty())
        return;
    if (town == "以下に掲載がない場合") {
        place.note = std::move(town);
        town.clear();
        return;
    }
    const std::size_t nextTo = town.find("の次に");
    if (nextTo != std::string::npos && town.find("がくる場合", nextTo) != std::string::npos) {
        // Numbers right after the city's own name (岡谷市の次に番地がくる場合) or a town's.
        place.note = town;
        // The note keeps the whole text and the town is cut before の次に: 岡谷市の次に番地がくる場合 leaves 岡谷市,
        // which names the city and so is cleared.
        town.resize(nextTo);
        if (place.city == town || place.city.ends_with("郡" + town))
            town.clear();
        return;
    }
    if (town.ends_with("一円")) {
        // Only when the name before 一円 is the city, or its part after 郡, does the row cover the
        // whole city; otherwise the text goes on to the bracket split.
        const std::string_view name = std::string_view(town).substr(0, town.size() - std::string_view("一円").size());
        if (place.city == name || place.city.ends_with("郡" + std::string(name))) {
            place.note = "一円";
            town.clear();
            return;
        }
    }
    const std::size_t open = town.find(kOpen);
    if (open == std::string::npos)
        return;
    // From the first （ on is the note: 大通西（１～１９丁目） leaves town 大通西.
    place.note = town.substr(open);
    town.resize(open);
}

void JoinContinuedRows(std::vector<Place>& places)
{
    std::size_t kept = 0;
    for (std::size_t i = 0; i < places.size(); ++kept) {
        Place joined = std::move(places[i]);
        int32_t record = joined.recordNumber;
        ++i;
        // Joins only while the note is still open and the next row is the following record of the
        // same code; Decode gives non-area rows record 0, so they never join. The continued row
        // has no （, so its text sits in its town, and both are appended.
        while (joined.recordNumber > 0 && NoteOpen(joined.note) && i < places.size() &&
               places[i].recordNumber == record + 1 && places[i].code == joined.code) {
            joined.note += places[i].town + places[i].note;
            record = places[i].recordNumber;
            ++i;
        }
        places[kept] = std::move(joined);
    }
    places.resize(kept);
}

template <typename Make> const std::string& PlaceDecoder::LastDecoded::Text(std::string_view cp932, Make make)
{
    // Remade when the bytes differ or the last result was empty, which also covers the first call.
    // The reference returned holds only until the next call on the same cache.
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
    } else {
        const std::string street = text::ToUtf8(store::Text(record.street));
        place.furigana = lookup::JoinFurigana(place.kana.prefecture, place.kana.city, place.kana.town, street,
                                              place.kana.officeName);
        place.town += street;
        place.officeName = text::ToUtf8(store::Text(record.name));
        if (row.kind == store::RowKind::Retired)
            place.retiredOn = store::Text(row.retiredOn);
    }
    SplitNote(place);
}

} // namespace convert
