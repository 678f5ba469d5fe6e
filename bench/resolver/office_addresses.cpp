// Writes a set of real addresses, each with the code a person would expect for it, to measure
// the resolver on: the street addresses of the post office's own office file (JIGYOSYO.CSV),
// written the ways people write addresses, with the area code of KEN_ALL.CSV's row that covers
// each one. An office whose row cannot be told for certain (a note too involved to decide here,
// a town the area file does not list) is left out and counted.
//
//   office_addresses KEN_ALL.CSV JIGYOSYO.CSV OUT.TSV
//
// Each line of OUT.TSV: the address, the expected code, the form it was written in. The counts go
// to standard error. The matching here is its own and simple on purpose: it must not share the
// resolver's mistakes.
#include "text/codec.h"

#include <unicode/unorm2.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Text = std::u16string;
using View = std::u16string_view;

// The fields of each line of a code page 932 CSV file.
std::vector<std::vector<Text>> ReadCsv(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const Text all = text::ToUtf16(bytes.str());
    std::vector<std::vector<Text>> lines;
    std::vector<Text> fields(1);
    bool quoted = false;
    for (char16_t c : all) {
        if (c == u'"')
            quoted = !quoted;
        else if (c == u',' && !quoted)
            fields.emplace_back();
        else if (c == u'\n' && !quoted) {
            lines.push_back(std::move(fields));
            fields.assign(1, Text());
        } else if (c != u'\r')
            fields.back().push_back(c);
    }
    return lines;
}

Text Nfkc(View s)
{
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfkc = unorm2_getNFKCInstance(&status);
    Text out(s.size() * 3 + 8, u'\0');
    const int32_t n = unorm2_normalize(nfkc, s.data(), static_cast<int32_t>(s.size()), out.data(),
                                       static_cast<int32_t>(out.size()), &status);
    out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(n) : 0);
    return out;
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

int KanjiDigit(char16_t c)
{
    constexpr View digits = u"〇一二三四五六七八九";
    const std::size_t at = digits.find(c);
    return at == View::npos ? -1 : static_cast<int>(at);
}

int KanjiPlace(char16_t c)
{
    return c == u'十' ? 10 : c == u'百' ? 100 : c == u'千' ? 1000 : 0;
}

// How the two files' names are compared: NFKC, ヶ, ヵ and が as ケ, numbers in kanji as digits.
Text Key(View s)
{
    const Text n = Nfkc(s);
    Text out;
    for (std::size_t i = 0; i < n.size();) {
        if (KanjiDigit(n[i]) < 0 && KanjiPlace(n[i]) == 0) {
            const char16_t c = n[i++];
            out.push_back(c == u'ヶ' || c == u'ヵ' || c == u'が' ? u'ケ' : c);
            continue;
        }
        int total = 0, digit = -1;
        for (; i < n.size() && (KanjiDigit(n[i]) >= 0 || KanjiPlace(n[i]) > 0); ++i) {
            if (KanjiDigit(n[i]) >= 0) {
                digit = (digit < 0 ? 0 : digit * 10) + KanjiDigit(n[i]);
            } else {
                total += (digit < 0 ? 1 : digit) * KanjiPlace(n[i]);
                digit = -1;
            }
        }
        const std::string value = std::to_string(total + std::max(digit, 0));
        out.append(value.begin(), value.end());
    }
    return out;
}

std::optional<int> LeadingNumber(View keyed, std::size_t& at)
{
    std::size_t end = at;
    while (end < keyed.size() && IsDigit(keyed[end]) && end - at < 8)
        ++end;
    if (end == at)
        return std::nullopt;
    int value = 0;
    for (std::size_t i = at; i < end; ++i)
        value = value * 10 + (keyed[i] - u'0');
    at = end;
    return value;
}

// The 丁目 a street part begins with ("3丁目"; with `dashes`, "3-1-2" too), if any.
std::optional<int> ChomeOf(View street, bool dashes)
{
    const Text keyed = Key(street);
    std::size_t at = 0;
    const std::optional<int> value = LeadingNumber(keyed, at);
    const View rest = View(keyed).substr(at);
    if (value && (rest.starts_with(u"丁") || (dashes && rest.size() > 1 && rest[0] == u'-' && IsDigit(rest[1]))))
        return value;
    return std::nullopt;
}

// The 丁目 a note names when it names only 丁目: "１～１９丁目", "４、５丁目".
std::optional<std::set<int>> ChomeSet(View note)
{
    const Text n = Nfkc(note);
    if (!View(n).ends_with(u"丁目"))
        return std::nullopt;
    std::set<int> chome;
    const View body = View(n).substr(0, n.size() - 2);
    if (body.empty())
        return std::nullopt;
    for (std::size_t at = 0; at < body.size();) {
        const std::optional<int> low = LeadingNumber(body, at);
        if (!low)
            return std::nullopt;
        int high = *low;
        if (at < body.size() && (body[at] == u'~' || body[at] == u'～')) {
            ++at;
            const std::optional<int> end = LeadingNumber(body, at);
            if (!end)
                return std::nullopt;
            high = *end;
        }
        for (int c = *low; c <= high && c - *low < 100; ++c)
            chome.insert(c);
        if (at < body.size() && body[at] != u'、')
            return std::nullopt;
        at += at < body.size() ? 1 : 0;
    }
    return chome;
}

bool IsFloorNote(View note)
{
    if (note == u"地階・階層不明")
        return true;
    const Text n = Nfkc(note);
    return n.size() >= 2 && View(n).ends_with(u"階") &&
           std::all_of(n.begin(), n.end() - 1, [](char16_t c) { return IsDigit(c); });
}

// A note that lists sub-areas by name alone: "次郎丸", "内山、姥子".
bool IsNameNote(View note)
{
    for (View word : {u"その他", u"除く", u"以外", u"以上", u"番地", u"丁目", u"場合", u"大字"})
        if (note.find(word) != View::npos)
            return false;
    return std::none_of(note.begin(), note.end(), [](char16_t c) {
        return IsDigit(c) || (c >= u'０' && c <= u'９') || c == u'～' || c == u'〜' || c == u'、' || c == u'・' ||
               c == u'「' || c == u'を' || c == u'階';
    });
}

struct Row
{
    Text note;
    Text code;
};
using Towns = std::map<Text, std::vector<Row>>; // a city's towns by name

struct Area
{
    std::map<Text, Towns> cities; // by prefecture + "\t" + city
};

// KEN_ALL.CSV with the rows the post office continued over several lines joined, each town
// split into its name and its note.
Area ReadArea(const char* path)
{
    const std::vector<std::vector<Text>> lines = ReadCsv(path);
    Area area;
    for (std::size_t i = 0; i < lines.size();) {
        const std::vector<Text>& line = lines[i];
        if (line.size() < 9) {
            ++i;
            continue;
        }
        Text town = line[8];
        std::size_t next = i + 1;
        if (town.find(u'（') != Text::npos && town.find(u'）') == Text::npos)
            while (next < lines.size() && lines[next].size() >= 9 && lines[next][2] == line[2] &&
                   town.find(u'）') == Text::npos)
                town += lines[next++][8];
        const std::size_t open = town.find(u'（');
        Row row{open == Text::npos ? Text() : town.substr(open + 1), line[2]};
        if (View(row.note).ends_with(u'）'))
            row.note.pop_back();
        area.cities[line[6] + u'\t' + line[7]][town.substr(0, open)].push_back(std::move(row));
        i = next;
    }
    return area;
}

Text WithoutPoBox(View street)
{
    Text out(street);
    for (std::size_t open; (open = out.find(u'（')) != Text::npos;) {
        const std::size_t close = out.find(u'）', open);
        if (close == Text::npos || out.substr(open, close - open).find(u"私書箱") == Text::npos)
            break;
        out.erase(open, close - open + 1);
    }
    return out;
}

Text Replace(Text s, View from, View to)
{
    for (std::size_t at = 0; (at = s.find(from, at)) != Text::npos; at += to.size())
        s.replace(at, from.size(), to);
    return s;
}

Text SkipMarker(View s)
{
    return Text(s.starts_with(u"大字") ? s.substr(2) : s.starts_with(u"字") ? s.substr(1) : s);
}

// An office's address as the office file writes it, and the code of its area.
struct Office
{
    Text prefecture, city, town, street;
    Text areaTown; // the town of KEN_ALL.CSV it lies in; empty for a city's own row
    Text code;
};

// The row of a town's rows that the street part belongs to; empty with `why` set when it
// cannot be told for certain.
Text DecideRow(const std::vector<Row>& rows, View street, View streetName, std::string& why)
{
    std::set<Text> codes, plain, rest, named, chomeHits;
    bool complex = false, chomeOnly = true, namesOnly = true;
    // Where every row names 丁目, "3-1-2" is 3丁目 too; beside the rows of 番地 it may be either.
    const std::optional<int> chome = ChomeOf(street, true);
    const bool chomeWritten = ChomeOf(street, false).has_value();
    for (const Row& row : rows) {
        codes.insert(row.code);
        if (row.note.empty() || row.note == u"次のビルを除く") {
            plain.insert(row.code);
            chomeOnly = false;
        } else if (row.note == u"その他") {
            rest.insert(row.code);
        } else if (row.note == u"丁目") {
            // The part of the town written with 丁目.
            namesOnly = false;
            if (!chomeWritten && chome)
                return why = "丁目 or 番地 not told", Text();
            if (chomeWritten)
                chomeHits.insert(row.code);
        } else if (const std::optional<std::set<int>> set = ChomeSet(row.note)) {
            namesOnly = false;
            if (chome && set->count(*chome))
                chomeHits.insert(row.code);
        } else if (IsNameNote(row.note)) {
            chomeOnly = false;
            if (Key(streetName).starts_with(Key(row.note)))
                named.insert(row.code);
        } else {
            complex = true;
        }
    }
    if (codes.size() == 1 && (!plain.empty() || !rest.empty()))
        return why = "one code", *codes.begin();
    if (complex)
        return why = "a note too involved to decide here", Text();
    if (chomeOnly) {
        if (!chome)
            return why = "丁目 not written", Text();
        if (chomeHits.size() == 1)
            return why = "by 丁目", *chomeHits.begin();
        if (chomeHits.empty() && rest.size() == 1)
            return why = "by 丁目", *rest.begin();
        return why = "丁目 in no row", Text();
    }
    if (namesOnly) {
        std::set<Text> others = plain;
        others.insert(rest.begin(), rest.end());
        if (named.size() == 1)
            return why = "by sub-area", *named.begin();
        if (named.empty() && others.size() == 1)
            return why = "by sub-area", *others.begin();
        return why = "sub-area not decided", Text();
    }
    return why = "a note too involved to decide here", Text();
}

// The building of `town` that the street part names, if any: its name in the city's towns.
const Text* NamedBuilding(const Towns& towns, const Text& town, View street)
{
    const Text keyed = Key(street);
    const Text* found = nullptr;
    for (auto it = towns.upper_bound(town); it != towns.end() && View(it->first).starts_with(town); ++it) {
        const bool building =
            std::all_of(it->second.begin(), it->second.end(), [](const Row& row) { return IsFloorNote(row.note); });
        if (building && keyed.find(Key(View(it->first).substr(town.size()))) != Text::npos &&
            (!found || it->first.size() > found->size()))
            found = &it->first;
    }
    return found;
}

// The floor row of a building for the street part: the floor written, else 地階・階層不明.
Text BuildingRow(const std::vector<Row>& rows, View building, View street, std::string& why)
{
    const Text keyed = Key(street);
    const std::size_t named = keyed.find(Key(building));
    const View after = View(keyed).substr(named == Text::npos ? 0 : named + Key(building).size());
    std::optional<int> floor;
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (!IsDigit(after[i]) || (i > 0 && IsDigit(after[i - 1])))
            continue;
        std::size_t end = i;
        const std::optional<int> value = LeadingNumber(after, end);
        if (end < after.size() && (after[end] == u'階' || after[end] == u'F' || after[end] == u'f')) {
            if (after.substr(0, end).find_first_of(u"、~") != View::npos)
                return why = "several floors", Text();
            const bool basement = (i > 0 && (after[i - 1] == u'B' || after[i - 1] == u'b')) ||
                                  (i >= 2 && after.substr(i - 2, 2) == u"地下");
            if (!basement)
                floor = value;
            break;
        }
    }
    why = "a building's floor";
    if (floor) {
        const std::string digits = std::to_string(*floor);
        const Text note = Text(digits.begin(), digits.end()) + u"階";
        for (const Row& row : rows)
            if (Key(row.note) == note)
                return row.code;
    }
    for (const Row& row : rows)
        if (row.note == u"地階・階層不明")
            return row.code;
    return why = "a building without a row for the floor", Text();
}

// The office's area row, or nullopt with `why` set.
std::optional<Office> Decide(const Area& area, const std::vector<Text>& line, std::string& why)
{
    Office office{line[3], line[4], line[5], WithoutPoBox(line[6]), {}, {}};
    const auto city = area.cities.find(office.prefecture + u'\t' + office.city);
    if (city == area.cities.end())
        return why = "city not in KEN_ALL.CSV", std::nullopt;
    const Towns& towns = city->second;
    // The office file writes 大字 and 字 that the area file leaves out.
    Text town = Replace(office.town, u"大字", u"");
    town = SkipMarker(town);
    town = Replace(Replace(town, u"町字", u"町"), u"村字", u"村");
    const Text streetName = SkipMarker(office.street);
    const Text keyTown = Key(town), keyStreetName = Key(streetName), keyStreet = Key(office.street);
    const bool kyotoStreet = office.town.find(u'通') != Text::npos;
    const Text* best = nullptr;
    for (const auto& [name, rows] : towns) {
        if (name.empty() || name.find(u"以下に掲載がない場合") != Text::npos || name.find(u"がくる場合") != Text::npos)
            continue;
        const Text keyName = Key(name);
        bool fits = keyName == keyTown || (keyTown.empty() && keyStreetName.starts_with(keyName)) ||
                    (kyotoStreet && keyStreet.starts_with(keyName));
        // 岩出山 with 字船場２１ is the town 岩出山船場; the name must take in the street's
        // whole name part (吉岡 with 字東柴崎６２ is not the town 吉岡東).
        if (!fits && !keyTown.empty() && keyName.starts_with(keyTown)) {
            const View more = View(keyName).substr(keyTown.size());
            fits = keyStreetName.starts_with(more) &&
                   (keyStreetName.size() == more.size() || IsDigit(keyStreetName[more.size()]));
        }
        if (fits && (!best || name.size() > best->size()))
            best = &name;
    }
    if (!best) {
        // A number right after the city's name: the city's one row for all of it.
        std::set<Text> whole;
        for (const auto& [name, rows] : towns)
            if (View(name).ends_with(u"一円") || name.find(u"の次に番地がくる場合") != Text::npos)
                for (const Row& row : rows)
                    whole.insert(row.code);
        const Text first = Nfkc(office.street.substr(0, 1));
        if (town.empty() && !first.empty() && IsDigit(first[0]) && whole.size() == 1) {
            office.code = *whole.begin();
            return why = "a number after the city", office;
        }
        return why = "town not in KEN_ALL.CSV", std::nullopt;
    }
    office.areaTown = *best;
    // 大字須坂 with 馬場町…: the 大字 and a town of the city both named; which one is meant?
    if (View(office.town).starts_with(u"大字") && Key(*best) == keyTown)
        for (const auto& [name, rows] : towns)
            if (name != *best && name.size() >= 2 && !IsFloorNote(rows.front().note) &&
                keyStreetName.starts_with(Key(name)))
                return why = "a 大字 and another town both named", std::nullopt;
    if (const Text* building = NamedBuilding(towns, *best, office.street)) {
        office.code = BuildingRow(towns.at(*building), View(*building).substr(best->size()), office.street, why);
    } else {
        office.code = DecideRow(towns.at(*best), office.street, streetName, why);
    }
    if (office.code.empty())
        return std::nullopt;
    return office;
}

// Forms people write.

Text Kanji(int n)
{
    constexpr View digits = u"〇一二三四五六七八九";
    Text out;
    for (auto [value, name] : {std::pair{1000, u'千'}, std::pair{100, u'百'}, std::pair{10, u'十'}}) {
        const int d = n / value;
        n %= value;
        if (d > 1)
            out.push_back(digits[static_cast<std::size_t>(d)]);
        if (d > 0)
            out.push_back(name);
    }
    if (n > 0 || out.empty())
        out.push_back(digits[static_cast<std::size_t>(n)]);
    return out;
}

// Half-width digits, and 丁目, 番地, 番 and の between numbers as dashes: "1-2-3".
Text Dashes(View street)
{
    const Text n = Nfkc(street);
    Text out;
    for (std::size_t i = 0; i < n.size();) {
        const bool afterDigit = !out.empty() && IsDigit(out.back());
        bool replaced = false;
        for (View unit : {u"丁目", u"番地の", u"番地", u"番"})
            if (afterDigit && View(n).substr(i).starts_with(unit) && i + unit.size() < n.size() &&
                IsDigit(n[i + unit.size()])) {
                out.push_back(u'-');
                i += unit.size();
                replaced = true;
                break;
            }
        if (replaced)
            continue;
        if (afterDigit && n[i] == u'号' && (i + 1 == n.size() || !IsDigit(n[i + 1]))) {
            ++i;
            continue;
        }
        out.push_back(n[i++]);
    }
    return out;
}

// "3丁目12番4号" in kanji, when the street part begins with three numbers.
std::optional<Text> KanjiNumbers(View street)
{
    const Text dashed = Dashes(street);
    std::size_t at = 0;
    std::vector<int> numbers;
    while (numbers.size() < 3) {
        const std::optional<int> value = LeadingNumber(dashed, at);
        if (!value)
            return std::nullopt;
        numbers.push_back(*value);
        if (numbers.size() < 3 && (at >= dashed.size() || dashed[at++] != u'-'))
            return std::nullopt;
    }
    return Kanji(numbers[0]) + u"丁目" + Kanji(numbers[1]) + u"番" + Kanji(numbers[2]) + u"号" + dashed.substr(at);
}

Text WithoutCounty(View city)
{
    const std::size_t county = city.find(u'郡');
    if (county != View::npos && county > 0 && (city.ends_with(u'町') || city.ends_with(u'村')))
        return Text(city.substr(county + 1));
    return {};
}

// Variant kanji as people write them for the file's and the other way round.
constexpr std::pair<char16_t, char16_t> kVariants[] = {
    {u'鰺', u'鯵'}, {u'檮', u'梼'}, {u'惠', u'恵'}, {u'高', u'髙'}, {u'崎', u'﨑'}, {u'澤', u'沢'},
    {u'櫻', u'桜'}, {u'龍', u'竜'}, {u'眞', u'真'}, {u'槇', u'槙'}, {u'條', u'条'}, {u'籠', u'篭'},
    {u'檜', u'桧'}, {u'濱', u'浜'}, {u'廣', u'広'}, {u'邊', u'辺'}, {u'德', u'徳'}, {u'峯', u'峰'},
    {u'冨', u'富'}, {u'舘', u'館'}, {u'渕', u'淵'}, {u'曾', u'曽'}, {u'國', u'国'}, {u'藏', u'蔵'},
    {u'瀧', u'滝'}, {u'嶽', u'岳'}, {u'溪', u'渓'}, {u'與', u'与'}, {u'挾', u'挟'}, {u'禮', u'礼'},
};

std::optional<Text> WithVariant(Text name)
{
    for (auto [a, b] : kVariants)
        for (char16_t& c : name)
            if (c == a || c == b) {
                c = c == a ? b : a;
                return name;
            }
    return std::nullopt;
}

struct Line
{
    Text address;
    Text code;
    std::string form;
};

// Whether a city written `name` (in `prefecture`, or anywhere when it is empty) with the town
// `town` names one place only: 府中市府中町 is in Tokyo and in Hiroshima.
bool OnePlace(const Area& area, View prefecture, View name, const Text& town)
{
    int places = 0;
    for (const auto& [key, towns] : area.cities) {
        const std::size_t tab = key.find(u'\t');
        const View city = View(key).substr(tab + 1);
        if (!prefecture.empty() && View(key).substr(0, tab) != prefecture)
            continue;
        if ((city == name || WithoutCounty(city) == name) && (town.empty() || towns.count(town) > 0))
            ++places;
    }
    return places == 1;
}

// One line per office in a form by turns, and more for the forms that only some offices allow.
// A form that leaves out what tells two places apart is written only where it does not.
void WriteForms(const Area& area, const std::vector<Office>& offices, std::vector<Line>& lines)
{
    // The cities of each ward name, by the ward's own name (中央区: 札幌市中央区 …, and Tokyo's).
    std::map<Text, std::vector<const Towns*>> citiesOfWard;
    for (const auto& [key, towns] : area.cities) {
        const Text city = key.substr(key.find(u'\t') + 1);
        const std::size_t shi = city.rfind(u'市');
        if (View(city).ends_with(u'区'))
            citiesOfWard[shi == Text::npos ? city : city.substr(shi + 1)].push_back(&towns);
    }
    for (std::size_t i = 0; i < offices.size(); ++i) {
        const Office& o = offices[i];
        const Text& p = o.prefecture;
        const Text& c = o.city;
        const Text& t = o.town;
        const Text& s = o.street;
        const Towns& towns = area.cities.at(p + u'\t' + c);
        switch (i % 7) {
        case 0:
            lines.push_back({p + c + t + s, o.code, "as written"});
            break;
        case 1:
            if (OnePlace(area, {}, c, o.areaTown))
                lines.push_back({c + t + s, o.code, "prefecture left out"});
            else
                lines.push_back({p + c + t + s, o.code, "as written"});
            break;
        case 2:
            if (const Text county = WithoutCounty(c); !county.empty() && OnePlace(area, p, county, o.areaTown))
                lines.push_back({p + county + t + s, o.code, "county left out"});
            else
                lines.push_back({p + c + t + Dashes(s), o.code, "half-width, dashes"});
            break;
        case 3:
            lines.push_back({p + c + t + Dashes(s), o.code, "half-width, dashes"});
            break;
        case 4:
            if (const std::optional<Text> kanji = KanjiNumbers(s))
                lines.push_back(
                    {(OnePlace(area, {}, c, o.areaTown) ? Text() : p) + c + t + *kanji, o.code, "kanji numerals"});
            else
                lines.push_back({p + u" " + c + u"　" + t + u" " + s, o.code, "blanks between the parts"});
            break;
        case 5: {
            if (t.find(u"大字") != Text::npos) {
                lines.push_back({p + c + Replace(t, u"大字", u"") + s, o.code, "大字 left out"});
                break;
            }
            // A town named after a former town (大和町尼寺 beside 大和町久池井 …): 大字 after it.
            const std::size_t machi = o.areaTown.find_first_of(u"町村");
            if (t == o.areaTown && machi != Text::npos && machi >= 1 && machi + 3 <= t.size()) {
                const Text former = t.substr(0, machi + 1);
                const auto same = std::count_if(towns.begin(), towns.end(), [&](const auto& town) {
                    return View(town.first).starts_with(former) && town.first != t;
                });
                if (same >= 2) {
                    lines.push_back(
                        {p + c + former + u"大字" + t.substr(machi + 1) + s, o.code, "大字 inside the town"});
                    break;
                }
            }
            lines.push_back({p + c + t + s, o.code, "as written"});
            break;
        }
        default: {
            const bool shortened = p.size() > 2 && (p.back() == u'都' || p.back() == u'府' || p.back() == u'県');
            lines.push_back(
                {(shortened ? p.substr(0, p.size() - 1) : p) + c + t + Dashes(s), o.code, "prefecture without 都府県"});
            break;
        }
        }
        if (i % 4 == 0)
            if (const std::optional<Text> variant = WithVariant(c + t))
                lines.push_back({p + *variant + s, o.code, "variant kanji"});
        // A ward without its city, where only one city has that ward and that town.
        const std::size_t shi = c.rfind(u'市');
        if (i % 2 == 0 && !o.areaTown.empty() && shi != Text::npos && View(c).ends_with(u'区')) {
            const Text ward = c.substr(shi + 1);
            const auto& cities = citiesOfWard[ward];
            const auto having = std::count_if(cities.begin(), cities.end(),
                                              [&](const Towns* other) { return other->count(o.areaTown) > 0; });
            if (having == 1)
                lines.push_back({ward + t + Dashes(s), o.code, "ward without its city"});
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fputs("usage: office_addresses KEN_ALL.CSV JIGYOSYO.CSV OUT.TSV\n", stderr);
        return 2;
    }
    const Area area = ReadArea(argv[1]);
    const std::vector<std::vector<Text>> officeLines = ReadCsv(argv[2]);
    if (area.cities.empty() || officeLines.empty()) {
        std::fputs("office_addresses: cannot read the two files\n", stderr);
        return 1;
    }
    std::vector<Office> offices;
    std::map<std::string, int> counts;
    for (const std::vector<Text>& line : officeLines) {
        if (line.size() < 8)
            continue;
        std::string why;
        const std::optional<Office> office = Decide(area, line, why);
        ++counts[(office ? "kept, " : "left out, ") + why];
        if (office)
            offices.push_back(*office);
    }
    std::vector<Line> lines;
    WriteForms(area, offices, lines);
    std::map<std::string, int> forms;
    std::ofstream out(argv[3], std::ios::binary);
    for (const Line& line : lines) {
        out << text::Utf16ToUtf8(line.address) << '\t' << text::Utf16ToUtf8(line.code) << '\t' << line.form << '\n';
        ++forms[line.form];
    }
    if (!out.flush()) {
        std::fputs("office_addresses: cannot write the lines\n", stderr);
        return 1;
    }
    std::fprintf(stderr, "%zu offices, %zu kept, %zu lines\n", officeLines.size(), offices.size(), lines.size());
    for (const auto& [why, n] : counts)
        std::fprintf(stderr, "  %6d %s\n", n, why.c_str());
    for (const auto& [form, n] : forms)
        std::fprintf(stderr, "  %6d lines %s\n", n, form.c_str());
    return 0;
}
