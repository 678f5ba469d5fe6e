/*
 * Loads the readings files of one data folder into memory and copies their readings into found
 * rows. Area rows are matched to their city by a binary search over city.dat's first-record links,
 * and they read yomi.dat and cityyomi.dat by number. Office rows also need fuken.dat, ubinno.dat
 * and jigyoyomi.dat, which are held only at the first office row and kept in mutable members so
 * that const lookups can load them. Open must come first, and it resets the office holding so that
 * a new folder loads its own office files. A readings file whose record count differs from the
 * file it reads is dropped, which leaves its readings empty.
 */
#include "store/row_readings.h"

#include "store/office_records.h"
#include "store/reading_records.h"
#include "text/codec.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace store {
namespace {

constexpr std::string_view kOpenNote = "\x81\x69"; // （

// Holds a whole file of the folder; a missing file holds nothing and is no fault.
Fault HoldFile(DataFiles& files, DataFile file, HeldRecords& held)
{
    // A failed open leaves held empty. Only a missing file is forgiven; any other fault goes back
    // to the caller.
    if (Fault fault = files.OpenFile(file)) {
        held = HeldRecords();
        return fault.kind == FaultKind::Missing ? Fault{} : fault;
    }
    const RecordFile& opened = files.File(file);
    Fault fault = opened.Hold(opened.RecordCount(), held);
    // The file is closed at once because the holding stays valid without it.
    files.Close(file);
    return fault;
}

// True when a character of the text ends right before `at`.
bool EndsCharacter(std::string_view cp932, std::size_t at)
{
    // Walks from the text's start one character at a time. With two double-byte characters, at 3
    // goes 0, 2, 4 and gives false, while at 4 gives true.
    std::size_t i = 0;
    while (i < at)
        i += text::CharLength(cp932, i);
    return i == at;
}

} // namespace

Fault RowReadings::Open(const DataFolder& dataFolder)
{
    folder = dataFolder;
    officeFilesHeld = false;
    DataFiles files(folder);
    // The first fault other than a missing file ends Open.
    for (const auto& [file, records] : {std::pair{DataFile::City, &cities}, std::pair{DataFile::TownReading, &towns},
                                        std::pair{DataFile::CityReading, &cityReadings}})
        if (Fault fault = HoldFile(files, file, *records))
            return fault;
    // Readings of another set, or cut short, read no record rightly: none are given.
    if (towns.Count() != CountDataFiles(folder).postcodeCount)
        towns = HeldRecords();
    // A missing city.dat holds no cities, so any cityyomi.dat is dropped with it.
    if (cityReadings.Count() != cities.Count())
        cityReadings = HeldRecords();
    return {};
}

int32_t RowReadings::CityOf(int32_t recordNumber) const
{
    // The cities hold the records in order: the last city whose first record is not after it.
    int32_t low = 1, high = cities.Count(), found = 0;
    // found ends as the last city whose first record is not after recordNumber. With firsts 1, 5,
    // 9 and record 7, it is city 2.
    while (low <= high) {
        const int32_t middle = low + (high - low) / 2;
        if (GetInt32(cities.Record(middle) + kCityFirstPostcode.at) <= recordNumber) {
            found = middle;
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    // A record before the first city, or past the found city's last record in a gap between
    // cities, belongs to no city.
    if (found == 0 || GetInt32(cities.Record(found) + kCityLastPostcode.at) < recordNumber)
        return 0;
    return found;
}

int32_t RowReadings::CityNamed(const TextField<10>& prefecture, const TextField<30>& city) const
{
    // The last record of fuken.dat closes it and names no prefecture.
    for (int32_t p = 1; p < prefectures.Count(); ++p) {
        const char* record = prefectures.Record(p);
        // Whole fields are compared byte for byte, fill included, so both sides must be filled the
        // same way.
        if (std::memcmp(record + kPrefectureName.at, prefecture.data(), prefecture.size()) != 0)
            continue;
        // Damage of the link range is ignored here; only the cities it reaches inside city.dat are
        // searched.
        const RecordRange range = ClampRange(GetInt32(record + kPrefectureFirstCity.at),
                                             GetInt32(record + kPrefectureLastCity.at), cities.Count());
        for (int32_t c = range.first; c <= range.last; ++c)
            if (std::memcmp(cities.Record(c) + kCityName.at, city.data(), city.size()) == 0)
                return c;
    }
    return 0;
}

std::string_view RowReadings::TownReading(int32_t recordNumber) const
{
    // Also empty when Open dropped yomi.dat, since its Count() is then 0.
    if (recordNumber < 1 || recordNumber > towns.Count())
        return {};
    return Text(FieldBytes(towns.Record(recordNumber), kTownReading));
}

void RowReadings::Fill(FoundRow& row) const
{
    // Cleared first, so a row reused for another keeps none of the earlier readings.
    row.reading = Reading{};
    switch (row.kind) {
    case RowKind::Area:
        break;
    case RowKind::Office:
        FillOffice(row);
        return;
    case RowKind::Retired:
        return;
    }
    // The town reading is copied as stored, fill included. yomi.dat holds one record per
    // ubinno.dat record, so the row's number indexes it directly.
    if (row.recordNumber >= 1 && row.recordNumber <= towns.Count())
        GetField(towns.Record(row.recordNumber), kTownReading, row.reading.town);
    if (const int32_t city = CityOf(row.recordNumber); city > 0 && city <= cityReadings.Count()) {
        GetField(cityReadings.Record(city), kPrefectureReading, row.reading.prefecture);
        GetField(cityReadings.Record(city), kCityReading, row.reading.city);
    }
}

std::string_view RowReadings::TownName(std::string_view town)
{
    return town.substr(0, text::FindText(town, kOpenNote));
}

void RowReadings::AddTownReading(Reading& reading, std::string_view other)
{
    const std::string_view town = Text(reading.town);
    if (other.empty())
        return;
    // The readings already held are split at each slash: for "A/B" the parts are A and B. An empty
    // town gives one empty part, which a non-empty other never equals.
    for (std::size_t at = 0; at <= town.size();) {
        const std::size_t slash = std::min(town.find('/', at), town.size());
        if (town.substr(at, slash - at) == other)
            return;
        at = slash + 1;
    }
    // SetText cuts the joined text to the field's width.
    SetText(reading.town, town.empty() ? std::string(other) : std::string(town) + "/" + std::string(other));
}

void RowReadings::HoldOfficeFiles() const
{
    if (officeFilesHeld)
        return;
    // Set before loading, so a failed file is not tried again on later office rows; its holding is
    // emptied and its readings stay empty.
    officeFilesHeld = true;
    DataFiles files(folder);
    for (const auto& [file, records] : {std::pair{DataFile::Prefecture, &prefectures},
                                        std::pair{DataFile::Postcode, &postcodes},
                                        std::pair{DataFile::OfficeReading, &officeReadings}})
        if (HoldFile(files, file, *records))
            *records = HeldRecords();
    if (officeReadings.Count() != CountExtraDataFiles(folder).officeCount)
        officeReadings = HeldRecords();
}

std::string_view RowReadings::TownReadingOf(const TextField<10>& prefecture, const TextField<30>& city,
                                            std::string_view name, bool beginning) const
{
    // CityNamed reads prefectures, which only HoldOfficeFiles holds.
    HoldOfficeFiles();
    const int32_t c = CityNamed(prefecture, city);
    if (c == 0 || name.empty())
        return {};
    const char* cityRecord = cities.Record(c);
    const RecordRange range = ClampRange(GetInt32(cityRecord + kCityFirstPostcode.at),
                                         GetInt32(cityRecord + kCityLastPostcode.at), postcodes.Count());
    int32_t best = 0;
    std::size_t bestLength = 0;
    // The range is clamped to ubinno.dat, and yomi.dat has as many records, so TownReading(r)
    // reads the reading of the same record.
    for (int32_t r = range.first; r <= range.last; ++r) {
        const std::string_view town = TownName(Text(FieldBytes(postcodes.Record(r), kPostcodeTown)));
        if (town.empty() || TownReading(r).empty())
            continue;
        if (town == name)
            return TownReading(r);
        // A town of the area rows that begins the name, at a character's end there.
        if (beginning && town.size() > bestLength && name.starts_with(town) && EndsCharacter(name, town.size())) {
            best = r;
            bestLength = town.size();
        }
    }
    return best > 0 ? TownReading(best) : std::string_view();
}

void RowReadings::FillOffice(FoundRow& row) const
{
    HoldOfficeFiles();
    // jigyoyomi.dat is indexed by the office's own record number.
    if (row.recordNumber >= 1 && row.recordNumber <= officeReadings.Count())
        GetField(officeReadings.Record(row.recordNumber), kOfficeNameReading, row.reading.name);
    // With cityyomi.dat dropped, no city is sought. Otherwise CityNamed's result lies within
    // city.dat, which then has as many records as cityyomi.dat.
    const int32_t city = cityReadings.Count() > 0 ? CityNamed(row.record.prefecture, row.record.city) : 0;
    if (city == 0)
        return;
    GetField(cityReadings.Record(city), kPrefectureReading, row.reading.prefecture);
    GetField(cityReadings.Record(city), kCityReading, row.reading.city);
    // The town reading is sought with beginning set, so an office town that has more text after an
    // area town's name still reads that town.
    SetText(row.reading.town, TownReadingOf(row.record.prefecture, row.record.city, Text(row.record.town), true));
}

} // namespace store
