/*
 * Builds benchmark address lines from the postcode and city data files. Generate opens both files
 * and collects every distinct city name, sorted through a set. It then draws postcode records with
 * a fixed-seed generator and writes each usable town in one of nine forms, using the helpers above
 * to shape the parts. Draws whose town comes out empty add no line, so the loop keeps drawing
 * until `count` lines exist.
 */
#include "address_forms.h"

#include "store/records.h"
#include "text/codec.h"

#include <random>
#include <set>
#include <string_view>

namespace benchaddresses {
namespace {

// The digit before a place is left out when it is 1. For example, 23 gives 二十三, 10 gives 十 and 0
// gives 〇. Callers here pass at most 40.
std::string Kanji(int32_t n)
{
    static const char* const digits[] = {"〇", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
    if (n == 0)
        return digits[0];
    std::string out;
    const struct
    {
        int32_t value;
        const char* name;
    } places[] = {{1000, "千"}, {100, "百"}, {10, "十"}};
    for (const auto& place : places) {
        const int32_t d = n / place.value;
        n %= place.value;
        if (d > 0)
            out += std::string(d == 1 ? "" : digits[d]) + place.name;
    }
    if (n > 0)
        out += digits[n];
    return out;
}

std::string FullWidth(std::string_view ascii)
{
    std::string out;
    // Bytes other than ASCII digits and '-' are copied unchanged, so multi-byte UTF-8 passes
    // through whole.
    for (char c : ascii) {
        if (c >= '0' && c <= '9') {
            // U+FF10..U+FF19 in UTF-8: EF BC 90..99
            out += "\xEF\xBC";
            out += static_cast<char>(0x90 + (c - '0'));
        } else if (c == '-') {
            out += "－";
        } else {
            out += c;
        }
    }
    return out;
}

// The city's name without its county: 余市郡仁木町 is written 仁木町 as often.
std::string WithoutCounty(const std::string& city)
{
    const std::size_t county = city.find("郡");
    // A 郡 at the very start is not taken as a county.
    if (county == std::string::npos || county == 0)
        return city;
    const std::string rest = city.substr(county + std::string_view("郡").size());
    return rest.ends_with("町") || rest.ends_with("村") ? rest : city;
}

// The town's name as an address writes it, without the post office's note; empty for rows that
// name no town (以下に掲載がない場合, the rest of a note continued from the row before).
std::string TownName(std::string town)
{
    // A town with a closed note such as （１～１９丁目） contains ）, so it is dropped here. Only a note
    // left open for the next row reaches the cut at （.
    if (town.find("以下に掲載") != std::string::npos || town.find("がくる場合") != std::string::npos ||
        town.find("、") != std::string::npos || town.find("）") != std::string::npos)
        return {};
    const std::size_t note = town.find("（");
    if (note != std::string::npos)
        town.resize(note);
    return town;
}

} // namespace

Generated Generate(const store::DataFolder& folder, int32_t count)
{
    Generated generated;
    store::DataFiles files(folder);
    // The first failing open or read sets the fault, and the function returns with the lines
    // gathered so far.
    if ((generated.fault = files.OpenDataFile(store::PostcodeFile)) ||
        (generated.fault = files.OpenDataFile(store::CityFile)))
        return generated;
    const store::RecordFile& postcodes = files.File(store::DataFile::Postcode);
    const store::RecordFile& cities = files.File(store::DataFile::City);

    std::set<std::string> names;
    store::CityRecord city;
    for (int32_t c = 1; c <= cities.RecordCount(); ++c) {
        if ((generated.fault = cities.Read(c, city)))
            return generated;
        names.insert(text::ToUtf8(store::Text(city.name)));
    }
    generated.cityNames.assign(names.begin(), names.end());

    std::mt19937 random(20230824);
    const auto pick = [&](uint32_t n) { return static_cast<int32_t>(random() % n); };
    store::PostcodeRecord record;
    // The RecordCount check keeps the modulo below from dividing by zero.
    for (int32_t i = 0; static_cast<int32_t>(generated.lines.size()) < count && postcodes.RecordCount() > 0; ++i) {
        // Records are numbered from 1, while pick returns 0 to n-1.
        if ((generated.fault = postcodes.Read(1 + pick(static_cast<uint32_t>(postcodes.RecordCount())), record)))
            return generated;
        const std::string town = TownName(text::ToUtf8(store::Text(record.town)));
        if (town.empty())
            continue;
        const std::string prefecture = text::ToUtf8(store::Text(record.prefecture));
        const std::string cityName = text::ToUtf8(store::Text(record.city));
        // All four values are drawn for every record, even where a form uses fewer. The ranges are
        // a 1-9, b 1-40, c 1-30 and n 1-3000.
        const int32_t a = 1 + pick(9), b = 1 + pick(40), c = 1 + pick(30), n = 1 + pick(3000);
        const std::string dashes = std::to_string(a) + "-" + std::to_string(b) + "-" + std::to_string(c);
        std::string line;
        // `i` counts draws, skipped ones included, so a form follows the draw rather than the
        // line's position.
        switch (i % 9) {
        case 0:
            line = prefecture + cityName + town + dashes;
            break;
        case 1:
            line = cityName + town + std::to_string(n) + "番地" + std::to_string(c);
            break;
        case 2:
            line = prefecture + WithoutCounty(cityName) + town + std::to_string(n);
            break;
        case 3:
            line = prefecture + cityName + town + FullWidth(dashes);
            break;
        case 4:
            // For example, a=3, b=12 and c=4 give 三丁目十二番四号.
            line = cityName + town + Kanji(a) + "丁目" + Kanji(b) + "番" + Kanji(c) + "号";
            break;
        case 5:
            // A half-width blank follows the prefecture and a full-width one follows the city.
            line = prefecture + " " + cityName + "　" + town + " " + std::to_string(a) + "-" + std::to_string(b);
            break;
        case 6:
            line = cityName + town + dashes + " サンハイツ" + std::to_string(100 + pick(800)) + "号室";
            break;
        case 7:
            line = WithoutCounty(cityName) + "大字" + town + std::to_string(n);
            break;
        default:
            // The chōon mark ー and the minus sign − are written where dashes would be.
            line =
                prefecture + cityName + town + std::to_string(a) + "ー" + std::to_string(b) + "−" + std::to_string(c);
            break;
        }
        generated.lines.push_back(std::move(line));
    }
    return generated;
}

} // namespace benchaddresses
