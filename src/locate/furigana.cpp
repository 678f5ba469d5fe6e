#include "locate/furigana.h"

#include "locate/address_folding.h"
#include "text/codec.h"
#include "text/kana.h"

#include <vector>

namespace locate {
namespace {

constexpr std::string_view kCountyReading = "\xB8\xDE\xDD"; // ｸﾞﾝ

std::u16string Decoded(std::string_view cp932)
{
    return text::ToUtf16(cp932);
}

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\u3000' || c == u'\t';
}

// The reading of a prefecture written without 都, 府 or 県: ﾄｳｷｮｳﾄ as ﾄｳｷｮｳ.
std::string_view WithoutSuffix(std::string_view reading, char16_t suffix)
{
    const std::string_view cut = suffix == u'都' ? "\xC4" : suffix == u'府' ? "\xCC" : "\xB9\xDD"; // ﾄ, ﾌ, ｹﾝ
    return reading.ends_with(cut) ? reading.substr(0, reading.size() - cut.size()) : reading;
}

class Parts
{
public:
    Parts(std::u16string_view written, const FoldedText& address) : text(written), folded(address) {}

    // What the address writes from folded character `from` to `to`, blanks at its ends dropped.
    void Written(std::size_t from, std::size_t to)
    {
        std::size_t begin = Place(from), end = Place(to);
        while (begin < end && IsBlank(text[begin]))
            ++begin;
        while (end > begin && IsBlank(text[end - 1]))
            --end;
        if (begin < end)
            parts.push_back(text::Utf16ToUtf8(text.substr(begin, end - begin)));
    }
    void Reading(std::string_view cp932)
    {
        if (!cp932.empty())
            parts.push_back(text::ReadingText(cp932, text::KanaForm::Katakana));
    }
    std::string Joined() const
    {
        std::string out;
        for (const std::string& part : parts)
            out += (out.empty() ? "" : " ") + part;
        return out;
    }

private:
    std::size_t Place(std::size_t foldedAt) const
    {
        return foldedAt < folded.places.size() ? folded.places[foldedAt] : text.size();
    }

    std::u16string_view text;
    const FoldedText& folded;
    std::vector<std::string> parts;
};

} // namespace

std::string Furigana(std::u16string_view address, const store::FoundRow& row, const store::RowReadings& readings)
{
    const store::Reading& reading = row.reading;
    if (store::Text(reading.prefecture).empty() && store::Text(reading.city).empty() &&
        store::Text(reading.town).empty() && store::Text(reading.name).empty())
        return {};
    const FoldedText folded = FoldAddress(address, true);
    const std::u16string_view t = folded.text;
    Parts parts(address, folded);
    std::u16string writtenCode;
    std::size_t p = SkipWrittenCode(t, writtenCode);
    // Moves past `name` where it stands at p, with its reading.
    const auto take = [&](std::u16string_view name, std::string_view nameReading) {
        if (name.empty() || !t.substr(p).starts_with(name))
            return false;
        parts.Reading(nameReading);
        p += name.size();
        return true;
    };

    // An office's name before its address.
    const std::u16string officeName =
        row.kind == store::RowKind::Office ? FoldName(Decoded(store::Text(row.record.name))) : std::u16string();
    const bool named = take(officeName, store::Text(reading.name));

    // The city; without its county (多賀町 of 犬上郡多賀町); a ward without its city (北区 of 堺市北区),
    // which reads as the whole city, for the data has no reading of the ward alone. Its length
    // where it is written at `at`, and its reading; 0 where it is not.
    const std::u16string city = Decoded(store::Text(row.record.city));
    const std::string_view cityReading = store::Text(reading.city);
    const auto cityAt = [&](std::size_t at, std::string_view& cityRead) -> std::size_t {
        const std::u16string_view rest = t.substr(at);
        cityRead = cityReading;
        if (const std::u16string whole = FoldName(city); !whole.empty() && rest.starts_with(whole))
            return whole.size();
        const std::size_t county = city.rfind(u'郡');
        const std::size_t countyReading = cityReading.find(kCountyReading);
        if (county != std::u16string::npos && countyReading != std::string_view::npos) {
            cityRead = cityReading.substr(countyReading + kCountyReading.size());
            const std::u16string town = FoldName(city.substr(county + 1));
            return !town.empty() && rest.starts_with(town) ? town.size() : 0;
        }
        const std::size_t ward = city.find(u'市');
        if (ward != std::u16string::npos && city.ends_with(u'区')) {
            const std::u16string alone = FoldName(city.substr(ward + 1));
            return !alone.empty() && rest.starts_with(alone) ? alone.size() : 0;
        }
        return 0;
    };

    // The prefecture, also without 都, 府 or 県, where the city follows it (京都市 is a city, not
    // 京都 and 市) or the address goes on otherwise.
    const std::u16string prefecture = FoldName(Decoded(store::Text(row.record.prefecture)));
    const std::string_view prefectureReading = store::Text(reading.prefecture);
    std::string_view cityRead;
    if (!prefecture.empty() && t.substr(p).starts_with(prefecture)) {
        parts.Reading(prefectureReading);
        p += prefecture.size();
    } else if (const char16_t suffix = prefecture.empty() ? u'\0' : prefecture.back();
               prefecture.size() >= 3 && (suffix == u'都' || suffix == u'府' || suffix == u'県') &&
               t.substr(p).starts_with(std::u16string_view(prefecture).substr(0, prefecture.size() - 1)) &&
               (cityAt(p, cityRead) == 0 || cityAt(p + prefecture.size() - 1, cityRead) > 0)) {
        parts.Reading(WithoutSuffix(prefectureReading, suffix));
        p += prefecture.size() - 1;
    }
    if (const std::size_t length = cityAt(p, cityRead); length > 0) {
        parts.Reading(cityRead);
        p += length;
    }

    // The town, wherever after the city it is written (a Kyoto street, 大字 may stand before it);
    // of a building row, the town the building stands in, whose own name the address writes.
    const std::string_view town = store::RowReadings::TownName(store::Text(row.record.town));
    std::u16string foldedTown = FoldName(Decoded(town));
    std::string_view townReading = store::Text(reading.town);
    std::size_t at = foldedTown.empty() ? std::u16string::npos : t.find(foldedTown, p);
    if (at == std::u16string::npos && row.kind == store::RowKind::Area) {
        std::vector<std::size_t> ends;
        for (std::size_t i = 0; i < town.size(); i += text::CharLength(town, i))
            if (i > 0)
                ends.push_back(i);
        for (auto end = ends.rbegin(); end != ends.rend() && at == std::u16string::npos; ++end) {
            const std::string_view shorter = town.substr(0, *end);
            townReading = readings.TownReadingOf(row.record.prefecture, row.record.city, shorter, false);
            if (townReading.empty())
                continue;
            foldedTown = FoldName(Decoded(shorter));
            at = t.find(foldedTown, p);
        }
    }
    if (at != std::u16string::npos && !townReading.empty()) {
        parts.Written(p, at);
        parts.Reading(townReading);
        p = at + foldedTown.size();
    }

    // An office's name after its address.
    if (!named && !officeName.empty()) {
        if (const std::size_t name = t.find(officeName, p); name != std::u16string::npos) {
            parts.Written(p, name);
            parts.Reading(store::Text(reading.name));
            p = name + officeName.size();
        }
    }
    parts.Written(p, t.size());
    return parts.Joined();
}

} // namespace locate
