/*
 * Builds the data files' fixed-size records from UTF-8 text and writes a whole data set in the
 * layout a rebuild leaves. Each record helper converts its names to code page 932 through Sjis and
 * fills in the record's numbers. WriteDataSet makes one pass over the rows. It opens a city record
 * at each change of city or prefecture and a prefecture record at each change of prefecture, then
 * sorts the index entries and encodes everything with Bytes. Finally it writes the files and dates
 * each one listed in kAllDataFiles.
 */
#include "support/fixtures.h"

#include "platform/files.h"
#include "store/data_files.h"
#include "store/folder_lock.h"
#include "text/codec.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

namespace testsupport {

std::string Sjis(std::string_view utf8)
{
    // Text without a code page 932 form stops the test program here, so no record is ever built
    // from a partly converted name.
    auto bytes = text::FromUtf8(utf8);
    if (!bytes)
        std::abort();
    return *bytes;
}

store::PrefectureRecord Prefecture(std::string_view nameUtf8, int32_t firstCity, int32_t lastCity)
{
    store::PrefectureRecord r;
    store::SetText(r.name, Sjis(nameUtf8));
    r.firstCity = firstCity;
    r.lastCity = lastCity;
    return r;
}

store::SettingsRecord Settings(int32_t savedPrefectureIndex, int32_t savedCityIndex)
{
    store::SettingsRecord r;
    // The name field always gets this fixed byte string; only the two saved positions differ
    // between calls.
    store::SetText(r.name, "\x81\x40\x81\x40\x81\x40\x81\x40");
    r.savedPrefectureIndex = savedPrefectureIndex;
    r.savedCityIndex = savedCityIndex;
    return r;
}

store::CityRecord City(std::string_view nameUtf8, int32_t firstPostcode, int32_t lastPostcode)
{
    store::CityRecord r;
    store::SetText(r.name, Sjis(nameUtf8));
    r.firstPostcode = firstPostcode;
    r.lastPostcode = lastPostcode;
    return r;
}

store::PostcodeRecord Postcode(std::string_view code, std::string_view prefectureUtf8, std::string_view cityUtf8,
                               std::string_view townUtf8)
{
    store::PostcodeRecord r;
    store::SetText(r.prefecture, Sjis(prefectureUtf8));
    store::SetText(r.city, Sjis(cityUtf8));
    store::SetText(r.town, Sjis(townUtf8));
    // The postcode goes in as given, without conversion, unlike the three names above it.
    store::SetText(r.code, code);
    return r;
}

store::IndexRecord Index(std::string_view code, int32_t postcodeRecord)
{
    store::IndexRecord r;
    store::SetText(r.code, code);
    r.postcodeRecord = postcodeRecord;
    return r;
}

void WriteDataSet(const std::string& folder, const std::vector<Row>& rows, int32_t savedPrefectureIndex,
                  int32_t savedCityIndex)
{
    std::vector<store::PrefectureRecord> prefectures;
    std::vector<store::CityRecord> cities;
    std::vector<store::PostcodeRecord> postcodes;
    std::vector<std::pair<std::string, int32_t>> entries;
    // Records are numbered from 1: row i becomes postcode record i+1, and that number serves as a
    // city's first and last postcode and as the index target.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        const auto number = static_cast<int32_t>(i + 1);
        // Rows group only where equal names are adjacent, so a name that reappears later starts a
        // new record; a change of prefecture always starts a new city, even under the same city
        // name.
        const bool newPrefecture = i == 0 || rows[i - 1].prefecture != row.prefecture;
        const bool newCity = newPrefecture || rows[i - 1].city != row.city;
        if (newCity) {
            // The previous city closes at the row before this one: in SmallCountry 函館市 starts at
            // number 4, so 札幌市中央区 gets lastPostcode 3.
            if (!cities.empty())
                cities.back().lastPostcode = number - 1;
            cities.push_back(City(row.city, number, number));
        }
        // The city step runs first, so cities.size() already counts this row's new city. At 青森県
        // the size is 3, which gives 北海道 lastCity 2 and 青森県 firstCity 3. lastCity stays 0 until
        // the next prefecture or the end of the rows closes it.
        if (newPrefecture) {
            if (!prefectures.empty())
                prefectures.back().lastCity = static_cast<int32_t>(cities.size()) - 1;
            prefectures.push_back(Prefecture(row.prefecture, static_cast<int32_t>(cities.size()), 0));
        }
        postcodes.push_back(Postcode(row.code, row.prefecture, row.city, row.town));
        // The key begins with the code's first seven characters, so the sort orders entries by
        // code; e.g. row 7 gives "1000001     7".
        entries.emplace_back(row.code.substr(0, 7) + "     " + std::to_string(number), number);
    }
    // The last city and prefecture close at the final row and the final city. With no rows both
    // vectors stay empty, and the prefecture file then holds only the settings record.
    if (!cities.empty())
        cities.back().lastPostcode = static_cast<int32_t>(rows.size());
    if (!prefectures.empty())
        prefectures.back().lastCity = static_cast<int32_t>(cities.size());
    std::sort(entries.begin(), entries.end());
    std::vector<store::IndexRecord> index;
    // Only the code part of each key reaches the record; for SmallCountry the first index record
    // is 0300000 pointing to record 6.
    for (const auto& [entry, number] : entries)
        index.push_back(Index(entry.substr(0, 7), number));

    // The prefecture file holds the prefecture records followed by exactly one settings record, so
    // it is built in memory and written whole instead of through WriteRecords.
    std::string fuken = Bytes(prefectures);
    fuken += Bytes(std::vector<store::SettingsRecord>{Settings(savedPrefectureIndex, savedCityIndex)});
    const store::DataFolder data(folder);
    WriteFile(data.PathOf(store::DataFile::Prefecture), fuken);
    WriteRecords(data.PathOf(store::DataFile::City), cities);
    WriteRecords(data.PathOf(store::DataFile::Postcode), postcodes);
    WriteRecords(data.PathOf(store::DataFile::Index), index);
    // As a rebuild dates its files: by the day the post office made the data.
    for (store::DataFile file : store::kAllDataFiles)
        DateFile(data.PathOf(file), 2020, 1, 31);
}

void DateFile(const std::string& path, int year, int month, int day)
{
    // tm_isdst of -1 lets mktime decide whether daylight saving applies, so the time is local noon
    // on that day.
    std::tm noon{};
    noon.tm_year = year - 1900;
    noon.tm_mon = month - 1;
    noon.tm_mday = day;
    noon.tm_hour = 12;
    noon.tm_isdst = -1;
    const int fd = platform::OpenFile(path, platform::OpenFor::ReadingWriting);
    // mktime's seconds times 10^9 give the nanoseconds SetModifiedTime takes; a failure to open or
    // date the file aborts.
    if (fd < 0 || platform::SetModifiedTime(fd, int64_t{std::mktime(&noon)} * 1'000'000'000) != 0)
        std::abort();
    platform::CloseFile(fd);
}

FolderSnapshot WithLockFile(FolderSnapshot files)
{
    // An empty entry under the lock file's name, the same form Snapshot gives an empty file, so a
    // test can compare the two snapshots directly.
    files[std::string(store::kLockFileName)] = "";
    return files;
}

std::vector<Row> SmallCountry()
{
    return {
        {"北海道", "札幌市中央区", "旭ケ丘", "0640941"},
        {"北海道", "札幌市中央区", "大通東", "0600041"},
        {"北海道", "札幌市中央区", "大通西（１～１９丁目）", "0600042"},
        {"北海道", "函館市", "青柳町", "0400044"},
        {"北海道", "函館市", "旭町", "0400075"},
        {"青森県", "青森市", "以下に掲載がない場合", "0300000"},
        {"東京都", "千代田区", "千代田", "1000001"},
        {"東京都", "千代田区", "丸の内", "1000005"},
        {"東京都", "中央区", "銀座", "1040061"},
        {"東京都", "港区", "芝公園", "1050011"},
    };
}

} // namespace testsupport
