/*
 * Reads KEN_ALL.CSV or JIGYOSYO.CSV plainly, builds from its rows the data files a rebuild is
 * expected to write, and checks a finished data set against the rules those files keep.
 * ReadSourcePlainly yields the good rows and the first error. ModelRebuild and ModelOffices encode
 * those rows into record files plus an index, using Entry and IndexOf. ModelUpdate groups old and
 * new record sets by code through their index files and writes henko and haishi bytes.
 * CheckConsistentSet rebuilds each index entry with the same Entry helper, so the model and the
 * check share one ordering.
 */
#include "reference_source.h"

#include "store/office_records.h"
#include "store/records.h"
#include "text/codec.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>
#include <utility>

namespace fuzzsupport {

using rebuild::RebuildErrorKind;

namespace {

// The start of the file that decides whether it is the UTF-8 edition.
constexpr std::size_t kEncodingSample = std::size_t{64} << 10;

// Only blanks are trimmed, not tabs, and from_chars must consume every remaining byte without
// overflow. For int16_t, "40000" fails as out of range, "+5" fails because from_chars takes no
// plus sign, and "-5" passes.
template <typename Int> bool WholeNumber(std::string_view value)
{
    while (!value.empty() && value.front() == ' ')
        value.remove_prefix(1);
    while (!value.empty() && value.back() == ' ')
        value.remove_suffix(1);
    if (value.empty())
        return false;
    Int number{};
    const char* end = value.data() + value.size();
    const auto [ptr, error] = std::from_chars(value.data(), end, number);
    return error == std::errc() && ptr == end;
}

// The field (from 1) a byte offset of the line falls in.
int32_t FieldOf(std::string_view line, std::size_t offset)
{
    // Counts the unquoted commas before the offset, each quote toggling the quoted state. For the
    // line "a,b",c at offset 6, the comma at 2 is quoted and the one at 5 is not, so the result is
    // 2.
    int32_t field = 1;
    bool quoted = false;
    for (std::size_t i = 0; i < offset; ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ',' && !quoted)
            ++field;
    }
    return field;
}

template <typename Record> std::string Encoded(const Record& record)
{
    // The buffer is sized to the record's fixed size before Encode writes into it, so the result
    // always holds exactly one whole record.
    std::string bytes(static_cast<std::size_t>(store::kRecordSize<Record>), '\0');
    store::Encode(record, bytes.data());
    return bytes;
}

template <std::size_t N> std::string Fitted(std::string_view cp932)
{
    // Passes the text through a TextField of N bytes, so it is cut or padded the way a stored
    // field of that size would be.
    store::TextField<N> field;
    store::SetText(field, cp932);
    return std::string(store::RawText(field));
}

// An index entry: the first seven characters of the stored code (blanks when it has fewer),
// five blanks, the record number in decimal.
std::u16string Entry(std::string_view storedCode, int32_t number)
{
    // Blanks pad a short code to seven characters. For code "1000001" and number 12 this gives
    // u"1000001     12". The number compares as text, so record 10 sorts before record 9 under the
    // same code.
    std::u16string code = text::ToUtf16(storedCode).substr(0, 7);
    code.resize(7, u' ');
    code += u"     ";
    for (char c : std::to_string(number))
        code.push_back(static_cast<char16_t>(c));
    return code;
}

// The index of the entries: sorted, each written with its code's first seven characters.
std::string IndexOf(std::vector<std::pair<std::u16string, int32_t>> entries)
{
    std::string index;
    // Pairs sort by entry first. No two entries are equal, because each holds a distinct record
    // number.
    std::sort(entries.begin(), entries.end());
    for (const auto& [entry, number] : entries) {
        std::string code;
        // Each of the seven units is converted back on its own, and a unit FromUtf16 cannot
        // convert becomes one blank. Entry always pads to seven, so entry[k] stays in range.
        for (std::size_t k = 0; k < 7; ++k) {
            const auto bytes = text::FromUtf16(std::u16string_view(&entry[k], 1));
            code += bytes ? *bytes : std::string(" ");
        }
        store::IndexRecord record;
        store::SetText(record.code, code);
        record.postcodeRecord = number;
        index += Encoded(record);
    }
    return index;
}

} // namespace

ReferenceSource ReadSourcePlainly(std::string_view bytes, bool offices)
{
    // From the zero-based field firstShort to the last, every field must be an int16_t number:
    // fields 10 to 15 of KEN_ALL.CSV, 11 to 13 of JIGYOSYO.CSV.
    const std::size_t fieldCount = offices ? 13 : 15;
    const std::size_t firstShort = offices ? 10 : 9; // from 0
    ReferenceSource source;
    int32_t line = 0;
    // Returns a copy of the source holding the rows read so far, with the error kind, the current
    // line and the field.
    auto stop = [&](RebuildErrorKind kind, int32_t field) {
        source.kind = kind;
        source.line = line;
        source.field = field;
        return source;
    };
    if (bytes.empty())
        return stop(RebuildErrorKind::SourceEmpty, 0);
    if (text::LooksLikeUtf8(bytes.substr(0, kEncodingSample)))
        return stop(RebuildErrorKind::Utf8Edition, 0);

    std::size_t pos = 0;
    while (pos < bytes.size()) {
        // A final line without a line feed runs to the end. A trailing line feed adds no empty
        // line, because the loop ends once pos reaches the size: "a\n" is one line.
        const std::size_t newline = bytes.find('\n', pos);
        std::string_view text =
            bytes.substr(pos, newline == std::string_view::npos ? std::string_view::npos : newline - pos);
        pos = newline == std::string_view::npos ? bytes.size() : newline + 1;
        ++line;
        // The carriage return is dropped before the byte check and the empty check, so a CRLF
        // ending is not an invalid byte, while a line of just "\r" still counts as empty.
        if (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);
        // A line with invalid CP932 bytes is reported as the UTF-8 edition, with its line number
        // and field 0, when the line looks like UTF-8. Otherwise it is InvalidBytes, with the
        // field holding the first bad byte.
        if (const std::size_t bad = text::FindInvalidCp932(text); bad != std::string_view::npos) {
            if (text::LooksLikeUtf8(text))
                return stop(RebuildErrorKind::Utf8Edition, 0);
            return stop(RebuildErrorKind::InvalidBytes, FieldOf(text, bad));
        }
        if (text.empty())
            return stop(RebuildErrorKind::EmptyLine, 0);

        std::vector<std::string_view> fields;
        std::size_t i = 0;
        for (;;) {
            // A quoted field ends at the very next quote, so a doubled quote inside is not treated
            // as an escape. The closing quote must be followed by a comma or the line's end.
            if (i < text.size() && text[i] == '"') {
                const std::size_t close = text.find('"', i + 1);
                if (close == std::string_view::npos)
                    return stop(RebuildErrorKind::UnterminatedQuote, static_cast<int32_t>(fields.size() + 1));
                fields.push_back(text.substr(i + 1, close - i - 1));
                i = close + 1;
                if (i < text.size() && text[i] != ',')
                    return stop(RebuildErrorKind::TextAfterQuote, static_cast<int32_t>(fields.size()));
            } else {
                const std::size_t comma = std::min(text.find(',', i), text.size());
                fields.push_back(text.substr(i, comma - i));
                i = comma;
            }
            // After a comma, i passes it, so a trailing comma yields a final empty field: "a,"
            // splits into "a" and "".
            if (i == text.size())
                break;
            ++i;
        }
        if (fields.size() != fieldCount)
            return stop(RebuildErrorKind::FieldCount, 0);
        // Only the first field is checked as a 32-bit number, reported as field 1.
        if (!WholeNumber<int32_t>(fields[0]))
            return stop(RebuildErrorKind::NotANumber, 1);
        for (std::size_t k = firstShort; k < fieldCount; ++k)
            if (!WholeNumber<int16_t>(fields[k]))
                return stop(RebuildErrorKind::NotANumber, static_cast<int32_t>(k + 1));
        // Office rows take code from field 8, prefecture from 4, city from 5, town from 6, street
        // from 7 and name from 3. Area rows take fields 3, 7, 8 and 9 and leave street and name
        // empty.
        if (offices)
            source.rows.push_back({std::string(fields[7]), std::string(fields[3]), std::string(fields[4]),
                                   std::string(fields[5]), std::string(fields[6]), std::string(fields[2])});
        else
            source.rows.push_back({std::string(fields[2]),
                                   std::string(fields[6]),
                                   std::string(fields[7]),
                                   std::string(fields[8]),
                                   {},
                                   {}});
    }
    return source;
}

int32_t FirstLineFields(std::string_view bytes)
{
    const std::string_view start = bytes.substr(0, std::size_t{1} << 20);
    // Fields are counted within the first mebibyte only. Without a line feed, the whole sample
    // counts, and empty input gives 1.
    int32_t fields = 1;
    bool quoted = false;
    for (char c : start.substr(0, start.find('\n'))) {
        if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            ++fields;
    }
    return fields;
}

DataSetBytes ModelRebuild(const std::vector<ReferenceRow>& rows)
{
    std::vector<store::PrefectureRecord> prefectures;
    std::vector<store::CityRecord> cities;
    std::vector<std::pair<std::u16string, int32_t>> entries;
    DataSetBytes files;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ReferenceRow& row = rows[i];
        const auto number = static_cast<int32_t>(i + 1);
        // A run starts whenever the name differs from the previous row's. A city also restarts
        // with a new prefecture, and a name that comes back after another one starts a second run.
        const bool newPrefecture = i == 0 || row.prefecture != rows[i - 1].prefecture;
        const bool newCity = newPrefecture || row.city != rows[i - 1].city;
        if (newPrefecture) {
            // The previous prefecture ends at the last city pushed so far, and the new one starts
            // at the next. For rows A/X, A/X, A/Y, B/Z this gives A cities 1 to 2, B 3 to 3, X
            // postcodes 1 to 2, Y 3 and Z 4.
            if (!prefectures.empty())
                prefectures.back().lastCity = static_cast<int32_t>(cities.size());
            store::PrefectureRecord p;
            store::SetText(p.name, row.prefecture);
            p.firstCity = static_cast<int32_t>(cities.size()) + 1;
            prefectures.push_back(p);
        }
        if (newCity) {
            if (!cities.empty())
                cities.back().lastPostcode = number - 1;
            store::CityRecord c;
            store::SetText(c.name, row.city);
            c.firstPostcode = number;
            cities.push_back(c);
        }
        store::PostcodeRecord postcode;
        store::SetText(postcode.prefecture, row.prefecture);
        store::SetText(postcode.city, row.city);
        store::SetText(postcode.town, row.town);
        store::SetText(postcode.code, row.code);
        files.ubinno += Encoded(postcode);
        // The entry is built from the code as stored, after SetText has fitted it, so the index
        // sorts by what the record really holds.
        entries.emplace_back(Entry(store::RawText(postcode.code), number), number);
    }
    // With no rows, all four files stay empty: no closing record and no index.
    if (rows.empty())
        return files;
    // The last prefecture and city runs are closed here, since no later row closes them.
    prefectures.back().lastCity = static_cast<int32_t>(cities.size());
    cities.back().lastPostcode = static_cast<int32_t>(rows.size());
    for (const auto& p : prefectures)
        files.fuken += Encoded(p);
    // The closing record follows all prefecture records in fuken, and only its name is set here.
    store::SettingsRecord closing;
    store::SetText(closing.name, "\x81\x40\x81\x40\x81\x40\x81\x40");
    files.fuken += Encoded(closing);
    for (const auto& c : cities)
        files.city += Encoded(c);

    files.ubinind = IndexOf(std::move(entries));
    return files;
}

OfficeBytes ModelOffices(const std::vector<ReferenceRow>& rows)
{
    OfficeBytes files;
    std::vector<std::pair<std::u16string, int32_t>> entries;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ReferenceRow& row = rows[i];
        store::OfficeRecord office;
        store::SetText(office.prefecture, row.prefecture);
        store::SetText(office.city, row.city);
        store::SetText(office.town, row.town);
        store::SetText(office.code, row.code);
        store::SetText(office.street, row.street);
        store::SetText(office.name, row.name);
        files.jigyosyo += Encoded(office);
        const auto number = static_cast<int32_t>(i + 1);
        // Office records are indexed with the same entry form as postcode records, numbered from 1
        // in row order.
        entries.emplace_back(Entry(store::RawText(office.code), number), number);
    }
    files.jigyoind = IndexOf(std::move(entries));
    return files;
}

namespace {

// Each code's records (whole) in index order, by the code field's bytes.
std::map<std::string, std::vector<std::string>> ByCode(const IndexedRecords& set)
{
    std::map<std::string, std::vector<std::string>> codes;
    const auto size = static_cast<std::size_t>(set.recordSize);
    // Index entries are 14 bytes each, and a trailing partial entry is skipped. The code is read
    // at bytes 120 to 129 of each record, and records under one code keep index order.
    for (std::size_t at = 0; at + 14 <= set.index.size(); at += 14) {
        store::IndexRecord entry;
        store::Decode(set.index.data() + at, entry);
        const std::string record = set.records.substr(static_cast<std::size_t>(entry.postcodeRecord - 1) * size, size);
        codes[record.substr(120, 10)].push_back(record);
    }
    return codes;
}

struct Change
{
    std::string code;
    char change;
    int32_t before;
    int32_t after;
    std::string oldRecord; // in the office layout
    std::string newRecord;
};

std::vector<Change> Compare(const IndexedRecords& oldSet, const IndexedRecords& newSet)
{
    std::vector<Change> changes;
    // Without an old set there is nothing to compare with, so every new code would otherwise read
    // as added.
    if (oldSet.records.empty())
        return changes;
    const auto before = ByCode(oldSet);
    const auto after = ByCode(newSet);
    std::set<std::string> codes;
    for (const auto& [code, rows] : before)
        codes.insert(code);
    for (const auto& [code, rows] : after)
        codes.insert(code);
    // Records are padded with blanks to 420 bytes, so area records take the office layout's size.
    auto inOfficeLayout = [](std::string record) {
        record.resize(420, ' ');
        return record;
    };
    for (const std::string& code : codes) {
        const auto o = before.find(code);
        const auto n = after.find(code);
        const std::vector<std::string> none;
        const std::vector<std::string>& oldRows = o != before.end() ? o->second : none;
        const std::vector<std::string>& newRows = n != after.end() ? n->second : none;
        const std::set<std::string> oldSetOfRows(oldRows.begin(), oldRows.end());
        const std::set<std::string> newSetOfRows(newRows.begin(), newRows.end());
        // Rows are compared as sets, so reordering or repeating a row within a code is no change:
        // old [r1, r1] against new [r1] is skipped.
        if (oldSetOfRows == newSetOfRows)
            continue;
        // Gives the first row of one side missing from the other. When none is missing, as for old
        // {a} against new {a, b}, it gives the side's first row, and for an empty side, an empty
        // string that pads to 420 blanks.
        auto firstLacking = [](const std::vector<std::string>& rows, const std::set<std::string>& other) {
            for (const std::string& row : rows)
                if (other.count(row) == 0)
                    return row;
            return rows.empty() ? std::string() : rows.front();
        };
        // Kind A means the code had no old rows, R means it has no new rows, and C covers both
        // sides having rows.
        changes.push_back({code,
                           oldRows.empty()   ? 'A'
                           : newRows.empty() ? 'R'
                                             : 'C',
                           static_cast<int32_t>(oldRows.size()), static_cast<int32_t>(newRows.size()),
                           inOfficeLayout(firstLacking(oldRows, newSetOfRows)),
                           inOfficeLayout(firstLacking(newRows, oldSetOfRows))});
    }
    return changes;
}

} // namespace

UpdateBytes ModelUpdate(const IndexedRecords& oldArea, const IndexedRecords& newArea, const IndexedRecords& oldOffices,
                        const IndexedRecords* newOffices, const std::string& oldHistory, const std::string& areaDate,
                        const std::string& officeDate)
{
    const std::vector<Change> area = Compare(oldArea, newArea);
    const std::vector<Change> offices = newOffices ? Compare(oldOffices, *newOffices) : std::vector<Change>{};

    std::vector<std::string> henko;
    // By code, the history's entries: the old ones (of several the last), then those retired now,
    // the area's before the offices'.
    std::map<std::string, std::string> haishi;
    // Old entries are 440 bytes keyed by their first ten. A later entry for the same code replaces
    // an earlier one, and the map writes them out in code order.
    for (std::size_t at = 0; at + 440 <= oldHistory.size(); at += 440)
        haishi[oldHistory.substr(at, 10)] = oldHistory.substr(at, 440);
    std::set<std::string> retiredNow;
    auto add = [&](const std::vector<Change>& changes, char source, const std::string& date) {
        for (const Change& change : changes) {
            // The header holds the ten-byte code, the kind, the source letter, then the before and
            // after counts as four bytes each, least significant first, followed by the two
            // 420-byte records.
            std::string record = change.code + change.change + source;
            for (int32_t n : {change.before, change.after})
                for (int shift = 0; shift < 32; shift += 8)
                    record.push_back(static_cast<char>(static_cast<uint32_t>(n) >> shift & 0xFF));
            henko.push_back(record + change.oldRecord + change.newRecord);
            // Only the first retirement of a code is written, so the area's wins over the
            // offices'. It replaces any old history entry for that code.
            if (change.change == 'R' && retiredNow.insert(change.code).second)
                haishi[change.code] = change.code + date + change.oldRecord;
        }
    };
    add(area, 'K', areaDate);
    add(offices, 'J', officeDate);
    // Keys on the first 12 bytes: code, kind and source. Each comparison gives one change per
    // code, and the sources differ in their letter, so no two keys are equal.
    std::sort(henko.begin(), henko.end(),
              [](const std::string& a, const std::string& b) { return a.compare(0, 12, b, 0, 12) < 0; });
    UpdateBytes files;
    for (const std::string& record : henko)
        files.henko += record;
    for (const auto& [code, entry] : haishi)
        files.haishi += entry;
    return files;
}

std::string CheckConsistentSet(const DataSetBytes& files, const rebuild::RebuildCounts& counts)
{
    // Integer division drops a partial record here, and the check below reports it.
    auto records = [](const std::string& bytes, int32_t size) { return static_cast<int32_t>(bytes.size()) / size; };
    const int32_t prefectureCount = records(files.fuken, store::kPrefectureRecordSize);
    const int32_t cityCount = records(files.city, store::kCityRecordSize);
    const int32_t postcodeCount = records(files.ubinno, store::kPostcodeRecordSize);
    const int32_t indexCount = records(files.ubinind, store::kIndexRecordSize);
    if (files.fuken.size() % store::kPrefectureRecordSize != 0 || files.city.size() % store::kCityRecordSize != 0 ||
        files.ubinno.size() % store::kPostcodeRecordSize != 0 || files.ubinind.size() % store::kIndexRecordSize != 0)
        return "a file holds a partial record";
    if (prefectureCount != counts.prefectureCount || cityCount != counts.cityCount ||
        postcodeCount != counts.postcodeCount || indexCount != counts.indexCount)
        return "the counts reported are not the files' counts";
    // The closing record counts among the prefecture records, so a set with one real prefecture
    // has two.
    if (prefectureCount < 2 || cityCount < 1 || postcodeCount < 1)
        return "a finished data set lacks a prefecture, a city or a postcode record";
    if (indexCount != postcodeCount)
        return "indexCount differs from postcodeCount";

    // Prefecture ranges cover the cities 1..cityCount in order, each exactly once.
    int32_t nextCity = 1;
    // The last record is the closing record, so it is left out of the ranges. Each range must
    // start right after the previous one: 1 to 2, then 3 to 5, and so on.
    for (int32_t p = 1; p < prefectureCount; ++p) {
        store::PrefectureRecord r;
        store::Decode(files.fuken.data() + (p - 1) * store::kPrefectureRecordSize, r);
        if (r.firstCity != nextCity || r.lastCity < r.firstCity || r.lastCity > cityCount)
            return "prefecture " + std::to_string(p) + " links cities " + std::to_string(r.firstCity) + "-" +
                   std::to_string(r.lastCity);
        nextCity = r.lastCity + 1;
    }
    if (nextCity != cityCount + 1)
        return "cities no prefecture names";
    store::SettingsRecord closing;
    store::Decode(files.fuken.data() + (prefectureCount - 1) * store::kPrefectureRecordSize, closing);
    // The stored name is ten bytes: the closing record's eight-byte name followed by two blanks of
    // padding.
    if (store::RawText(closing.name) != "\x81\x40\x81\x40\x81\x40\x81\x40  " || closing.savedPrefectureIndex != 0 ||
        closing.savedCityIndex != 0)
        return "the last record of fuken.dat is not the closing record";

    int32_t nextPostcode = 1;
    for (int32_t c = 1; c <= cityCount; ++c) {
        store::CityRecord r;
        store::Decode(files.city.data() + (c - 1) * store::kCityRecordSize, r);
        if (r.firstPostcode != nextPostcode || r.lastPostcode < r.firstPostcode || r.lastPostcode > postcodeCount)
            return "city " + std::to_string(c) + " links postcode records " + std::to_string(r.firstPostcode) + "-" +
                   std::to_string(r.lastPostcode);
        nextPostcode = r.lastPostcode + 1;
    }
    if (nextPostcode != postcodeCount + 1)
        return "postcode records no city names";

    // The flags are indexed by record number 1 to postcodeCount, and slot 0 goes unused.
    std::vector<bool> named(static_cast<std::size_t>(postcodeCount) + 1, false);
    std::u16string previous;
    for (int32_t i = 1; i <= indexCount; ++i) {
        store::IndexRecord r;
        store::Decode(files.ubinind.data() + (i - 1) * store::kIndexRecordSize, r);
        if (r.postcodeRecord < 1 || r.postcodeRecord > postcodeCount)
            return "index entry " + std::to_string(i) + " names record " + std::to_string(r.postcodeRecord);
        if (named[static_cast<std::size_t>(r.postcodeRecord)])
            return "record " + std::to_string(r.postcodeRecord) + " is named twice in the index";
        named[static_cast<std::size_t>(r.postcodeRecord)] = true;
        store::PostcodeRecord postcode;
        store::Decode(files.ubinno.data() + (r.postcodeRecord - 1) * store::kPostcodeRecordSize, postcode);
        const std::u16string entry = Entry(store::RawText(postcode.code), r.postcodeRecord);
        // The order must be strictly ascending, because no two rebuilt entries can be equal.
        if (i > 1 && !(previous < entry))
            return "index entry " + std::to_string(i) + " is out of order";
        // The entry's code stands in the index record as the number search compares it.
        if (text::ToUtf16(store::RawText(r.code)).substr(0, 7) !=
            text::ToUtf16(Fitted<10>(text::FromUtf16(entry.substr(0, 7)).value_or(""))).substr(0, 7))
            return "index entry " + std::to_string(i) + " does not hold its record's code";
        previous = entry;
    }
    return {};
}

} // namespace fuzzsupport
