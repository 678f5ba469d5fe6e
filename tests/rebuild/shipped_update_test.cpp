/*
 * Works out independently what changed between an earlier edition and the shipped edition of the
 * area and office zips. It does this by unpacking each zip, splitting the CSV lines and comparing
 * each code's rows as sets. It then rebuilds the earlier edition into one folder and overwrites it
 * with the shipped one before rebuilding again. The second rebuild must report the same counts and
 * write henko.dat and haishi.dat to match. Finally, every data file must equal that of a fresh
 * rebuild from the shipped area zip alone.
 */
#include "platform/local_time.h"
#include "platform/trash.h"
#include "rebuild/rebuild.h"
#include "store/history.h"
#include "store/office_records.h"
#include "support/fixtures.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>
#include <zip.h>

namespace {

const std::string kEarlier = std::string(TOVANE_SOURCE_DIR) + "/tests/data/2023-08/";
const std::string kShipped = std::string(TOVANE_SOURCE_DIR) + "/data/";

// Trash whose moves always return false, as in the other rebuild tests.
class NoTrash : public platform::Trash
{
public:
    bool MoveToTrash(const std::string&) override { return false; }
    bool MoveToTrashAs(const std::string&, const std::string&) override { return false; }
};

// The zip's one entry as libzip unpacks it, and the day it was made ("2026-04-27", local time).
struct Entry
{
    std::string bytes;
    // Formatted as year-month-day from the entry's stored modification time.
    std::string date;
};

// Opens the zip read-only and requires exactly one entry, then reads that entry's date and its
// whole content.
Entry Unzipped(const std::string& path)
{
    Entry entry;
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, &error);
    // Records a non-fatal failure and returns an empty entry, so the checks that use it fail later
    // instead.
    if (zip == nullptr || zip_get_num_entries(zip, 0) != 1) {
        ADD_FAILURE() << path;
        return entry;
    }
    zip_stat_t stat;
    zip_stat_index(zip, 0, 0, &stat);
    std::tm local{};
    // The zip's time is in seconds and LocalTime takes nanoseconds, hence the scaling.
    platform::LocalTime(static_cast<int64_t>(stat.mtime) * 1'000'000'000, local);
    char date[16];
    std::strftime(date, sizeof date, "%Y-%m-%d", &local);
    entry.date = date;
    zip_file_t* file = zip_fopen_index(zip, 0, 0);
    // Sized from the entry's stat so a single read fills it; the check confirms every byte
    // arrived.
    entry.bytes.resize(stat.size);
    EXPECT_EQ(zip_fread(file, entry.bytes.data(), stat.size), static_cast<zip_int64_t>(stat.size));
    zip_fclose(file);
    zip_close(zip);
    return entry;
}

// Each code's rows, by their number in the file: the fields compared, joined.
using Rows = std::map<std::string, std::map<int, std::string>>;

// Splits each CRLF line at the commas outside quotes and keeps the code and the compared fields
// (numbered from 1).
Rows ReadRows(const std::string& csv, int codeField, const std::vector<int>& compared)
{
    Rows rows;
    int number = 0;
    for (std::size_t at = 0; at < csv.size();) {
        // A last line without CRLF gets end at the text's size; the later at = end + 2 then passes
        // the size and ends the loop. A trailing CRLF likewise ends the loop without an empty row.
        const std::size_t end = std::min(csv.find("\r\n", at), csv.size());
        const std::string_view line(csv.data() + at, end - at);
        at = end + 2;
        std::vector<std::string_view> fields;
        bool quoted = false;
        std::size_t start = 0;
        // Running one past the end closes the last field of the line.
        for (std::size_t i = 0; i <= line.size(); ++i) {
            if (i == line.size() || (line[i] == ',' && !quoted)) {
                std::string_view field = line.substr(start, i - start);
                // A quoted field loses its first and last byte; quotes inside it are kept as they
                // are.
                if (field.size() >= 2 && field.front() == '"')
                    field = field.substr(1, field.size() - 2);
                fields.push_back(field);
                start = i + 1;
            } else if (line[i] == '"') {
                quoted = !quoted;
            }
        }
        // Each compared field is followed by "|", e.g. fields P, C and T give "P|C|T|".
        std::string key;
        for (int f : compared)
            key += std::string(fields[static_cast<std::size_t>(f - 1)]) + "|";
        // Line numbers count from 1 over the whole file, and a code spread over several lines
        // keeps each line under its number.
        rows[std::string(fields[static_cast<std::size_t>(codeField - 1)])][++number] = key;
    }
    return rows;
}

// What the CSV files alone say changed: counts, each changed code's letter, and each retired
// code's row.
struct Expected
{
    store::ChangeCounts counts;
    std::map<std::string, char> codes;            // code: A, R or C
    std::map<std::string, std::string> retiredAs; // code: its first old row in index order
};

// Codes only in before are retired, codes only in after are added, and codes in both change only
// when their sets of rows differ. Codes in both with equal sets appear in no map.
Expected Compare(const Rows& before, const Rows& after)
{
    // Drops the line numbers and duplicates, so rows that only moved or repeat do not count as a
    // change.
    auto set = [](const std::map<int, std::string>& rows) {
        std::set<std::string> values;
        for (const auto& [number, key] : rows)
            values.insert(key);
        return values;
    };
    Expected expected;
    for (const auto& [code, rows] : before) {
        const auto now = after.find(code);
        if (now == after.end()) {
            ++expected.counts.retired;
            expected.codes[code] = 'R';
            // Index order: the row numbers as decimal texts.
            int first = rows.begin()->first;
            for (const auto& [number, key] : rows)
                if (std::to_string(number) < std::to_string(first))
                    first = number;
            expected.retiredAs[code] = rows.at(first);
        } else if (set(rows) != set(now->second)) {
            ++expected.counts.changed;
            expected.codes[code] = 'C';
        }
    }
    for (const auto& [code, rows] : after)
        if (before.find(code) == before.end()) {
            ++expected.counts.added;
            expected.codes[code] = 'A';
        }
    return expected;
}

// Pads (or cuts) to 10 characters with spaces, the width of a code as stored raw in haishi.dat.
std::string Padded(std::string code)
{
    code.resize(10, ' ');
    return code;
}

// The update from the 2023 edition of both files to the shipped one, against what a plain
// reading of the four CSV files says has changed.
TEST(ShippedUpdate, TellsWhatChangedSinceTheEarlierEdition)
{
    const Entry areaBefore = Unzipped(kEarlier + "ken_all.zip");
    const Entry officesBefore = Unzipped(kEarlier + "jigyosyo.zip");
    const Entry areaAfter = Unzipped(kShipped + "ken_all.zip");
    const Entry officesAfter = Unzipped(kShipped + "jigyosyo.zip");
    // Code in field 3 and fields 7 to 9 for area rows. Code in field 8 and fields 4 to 7 then 3
    // for office rows, in the order the retired-row check below joins prefecture, city, town,
    // street and name.
    const std::vector<int> areaFields = {7, 8, 9};
    const std::vector<int> officeFields = {4, 5, 6, 7, 3};
    const Rows oldArea = ReadRows(areaBefore.bytes, 3, areaFields);
    const Rows oldOffices = ReadRows(officesBefore.bytes, 8, officeFields);
    const Expected area = Compare(oldArea, ReadRows(areaAfter.bytes, 3, areaFields));
    const Expected offices = Compare(oldOffices, ReadRows(officesAfter.bytes, 8, officeFields));

    testsupport::TempFolder folder;
    const store::DataFolder data(folder.Path());
    NoTrash trash;
    for (const char* name : {"ken_all.zip", "jigyosyo.zip"})
        std::filesystem::copy_file(kEarlier + name, folder.PathOf(name));
    // The folder starts empty, so the first rebuild has nothing to compare against.
    const rebuild::RebuildResult first = rebuild::RebuildDataFiles(data, trash, {});
    ASSERT_TRUE(first.ok) << rebuild::Describe(first.error);
    EXPECT_FALSE(first.changes.compared);
    // Overwrites the earlier zips so the second rebuild runs over the first one's files and
    // compares against them.
    for (const char* name : {"ken_all.zip", "jigyosyo.zip"})
        std::filesystem::copy_file(kShipped + name, folder.PathOf(name),
                                   std::filesystem::copy_options::overwrite_existing);
    const rebuild::RebuildResult update = rebuild::RebuildDataFiles(data, trash, {});
    ASSERT_TRUE(update.ok) << rebuild::Describe(update.error);

    store::ChangeSummary summary;
    summary.compared = true;
    summary.area = area.counts;
    summary.officesRebuilt = true;
    summary.officesCompared = true;
    summary.offices = offices.counts;
    EXPECT_EQ(update.changes, summary);
    // One office row for each line feed in the unpacked office CSV.
    EXPECT_EQ(update.offices.rowCount,
              static_cast<int32_t>(std::count(officesAfter.bytes.begin(), officesAfter.bytes.end(), '\n')));

    // henko.dat names every code that changed, once for each file it changed in.
    std::map<std::string, char> areaFound;
    std::map<std::string, char> officesFound;
    // Splits the change records by source and keys them by the trimmed code.
    for (const auto& r : testsupport::ReadRecords<store::ChangeRecord>(folder.PathOf("henko.dat")))
        (r.source == store::kSourceArea ? areaFound : officesFound)[std::string(store::Text(r.code))] = r.change;
    EXPECT_TRUE(areaFound == area.codes) << areaFound.size() << " area codes, expected " << area.codes.size();
    EXPECT_TRUE(officesFound == offices.codes)
        << officesFound.size() << " office codes, expected " << offices.codes.size();

    // haishi.dat holds every retired code once, dated by its file's edition, with its last row.
    std::set<std::string> retired;
    // Retired codes of both sources in one set, padded as the raw codes of haishi.dat are.
    for (const auto& [code, change] : area.codes)
        if (change == 'R')
            retired.insert(Padded(code));
    for (const auto& [code, change] : offices.codes)
        if (change == 'R')
            retired.insert(Padded(code));
    const auto history = testsupport::ReadRecords<store::RetiredRecord>(folder.PathOf("haishi.dat"));
    EXPECT_EQ(history.size(), retired.size());
    std::vector<std::string> codes;
    for (const auto& r : history) {
        const std::string code(store::Text(r.code));
        codes.push_back(std::string(store::RawText(r.code)));
        const bool isArea = area.retiredAs.count(code) != 0;
        // Each retired code is dated by the zip entry of the edition that dropped it.
        EXPECT_EQ(store::Text(r.retiredOn), isArea ? areaAfter.date : officesAfter.date) << code;
        std::string last = std::string(store::Text(r.last.prefecture)) + "|" + std::string(store::Text(r.last.city)) +
                           "|" + std::string(store::Text(r.last.town)) + "|";
        if (!isArea)
            last += std::string(store::Text(r.last.street)) + "|" + std::string(store::Text(r.last.name)) + "|";
        EXPECT_EQ(last, isArea ? area.retiredAs.at(code) : offices.retiredAs.at(code)) << code;
    }
    // The raw padded codes must be in ascending order and must be exactly the retired set.
    EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end()));
    EXPECT_EQ(std::set<std::string>(codes.begin(), codes.end()), retired);

    // And the area files are those of the shipped KEN_ALL.CSV read alone.
    testsupport::TempFolder alone;
    // A fresh folder holding only the shipped area zip, whose rebuild every file of the updated
    // folder must match.
    std::filesystem::copy_file(kShipped + "ken_all.zip", alone.PathOf("ken_all.zip"));
    ASSERT_TRUE(rebuild::RebuildDataFiles(store::DataFolder(alone.Path()), trash, {}).ok);
    for (store::DataFile file : store::kAllDataFiles) {
        const std::string name(store::FileName(file));
        EXPECT_TRUE(testsupport::ReadFile(alone.PathOf(name)) == testsupport::ReadFile(folder.PathOf(name))) << name;
    }
}

} // namespace
