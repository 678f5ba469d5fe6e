#pragma once

#include "store/reading_records.h"
#include "store/records.h"
#include "support/temp_folder.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// Code page 932 bytes of a UTF-8 literal; aborts on a character without a code page 932 form.
std::string Sjis(std::string_view utf8);

store::PrefectureRecord Prefecture(std::string_view nameUtf8, int32_t firstCity, int32_t lastCity);
store::SettingsRecord Settings(int32_t savedPrefectureIndex, int32_t savedCityIndex);
store::CityRecord City(std::string_view nameUtf8, int32_t firstPostcode, int32_t lastPostcode);
store::PostcodeRecord Postcode(std::string_view code, std::string_view prefectureUtf8, std::string_view cityUtf8,
                               std::string_view townUtf8);
store::IndexRecord Index(std::string_view code, int32_t postcodeRecord);

template <typename Record> std::string Bytes(const std::vector<Record>& records)
{
    std::string out(records.size() * static_cast<std::size_t>(store::kRecordSize<Record>), '\0');
    for (std::size_t i = 0; i < records.size(); ++i)
        store::Encode(records[i], out.data() + i * static_cast<std::size_t>(store::kRecordSize<Record>));
    return out;
}

template <typename Record> void WriteRecords(const std::string& path, const std::vector<Record>& records)
{
    WriteFile(path, Bytes(records));
}

template <typename Record> std::vector<Record> ReadRecords(const std::string& path)
{
    const std::string bytes = ReadFile(path);
    const auto size = static_cast<std::size_t>(store::kRecordSize<Record>);
    std::vector<Record> records(bytes.size() / size);
    for (std::size_t i = 0; i < records.size(); ++i)
        store::Decode(bytes.data() + i * size, records[i]);
    return records;
}

// One source row, in UTF-8; the readings in half-width katakana (of the town, its own reading as
// yomi.dat keeps it).
struct Row
{
    std::string prefecture;
    std::string city;
    std::string town;
    std::string code;
    std::string prefectureReading = {};
    std::string cityReading = {};
    std::string townReading = {};
};

// Writes the four data files for the rows, grouped into runs of equal names and with a sorted
// index, as a finished rebuild leaves them, the closing record holding the given positions, and
// dated as the edition of 31 January 2020, older than any source the tests write; where a row
// has a reading, yomi.dat and cityyomi.dat with the rows' readings (a city's from its first row).
// Written here independently of the rebuild so tests of the readers do not depend on it.
void WriteDataSet(const std::string& folder, const std::vector<Row>& rows, int32_t savedPrefectureIndex = 0,
                  int32_t savedCityIndex = 0);

// Dates a file at noon (local time) of the day, as the post office's files and the data files
// made from them are dated.
void DateFile(const std::string& path, int year, int month, int day);

// The folder as it was, with the (empty) lock file a rebuild makes before it writes anything.
FolderSnapshot WithLockFile(FolderSnapshot files);

// A small country of ten rows: 北海道 (札幌市中央区 with 3 towns, 函館市 with 2), 青森県
// (青森市 with 1), 東京都 (千代田区 with 2, 中央区 with 1, 港区 with 1). Codes are distinct
// and out of order.
std::vector<Row> SmallCountry();

} // namespace testsupport
