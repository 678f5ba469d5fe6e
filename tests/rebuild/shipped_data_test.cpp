/*
 * Rebuilds the data files from the shipped nationwide CSV, and from its zip, into temporary
 * folders and checks the result. The CSV test checks the record counts, how prefecture, city and
 * postcode records link by 1-based number ranges, and the order of the index. The zip test checks
 * that the zip gives the same bytes as its CSV, dated by the zip. Both use a trash that refuses
 * every move, and both check which entries the folder holds afterwards.
 */
#include "platform/local_time.h"
#include "platform/trash.h"
#include "rebuild/rebuild.h"
#include "store/records.h"
#include "support/fixtures.h"
#include "support/temp_folder.h"
#include "text/codec.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Trash whose two moves always return false, so no rebuild here ever gets a successful move to the
// trash.
class NoTrash : public platform::Trash
{
public:
    bool MoveToTrash(const std::string&) override { return false; }
    bool MoveToTrashAs(const std::string&, const std::string&) override { return false; }
};

// The post office's nationwide file as shipped: 47 prefectures, 124,822 rows.
TEST(ShippedData, RebuildsConsistentFiles)
{
    testsupport::TempFolder folder;
    std::filesystem::copy_file(TOVANE_SHIPPED_SOURCE, folder.PathOf("KEN_ALL.CSV"));
    NoTrash trash;
    const rebuild::RebuildResult result = rebuild::RebuildDataFiles(store::DataFolder(folder.Path()), trash, {});
    ASSERT_TRUE(result.ok) << rebuild::Describe(result.error);
    // 48 records for 47 prefectures: the last record is not a prefecture and is checked by its
    // bytes further down.
    EXPECT_EQ(result.counts.prefectureCount, 48);
    EXPECT_EQ(result.counts.cityCount, 1892);
    EXPECT_EQ(result.counts.postcodeCount, 124822);
    // One index record per postcode record, so both counts are equal.
    EXPECT_EQ(result.counts.indexCount, 124822);

    const auto prefectures = testsupport::ReadRecords<store::PrefectureRecord>(folder.PathOf("fuken.dat"));
    const auto cities = testsupport::ReadRecords<store::CityRecord>(folder.PathOf("city.dat"));
    const auto postcodes = testsupport::ReadRecords<store::PostcodeRecord>(folder.PathOf("ubinno.dat"));
    const auto index = testsupport::ReadRecords<store::IndexRecord>(folder.PathOf("ubinind.dat"));
    ASSERT_EQ(prefectures.size(), 48u);
    ASSERT_EQ(cities.size(), 1892u);
    ASSERT_EQ(postcodes.size(), 124822u);
    ASSERT_EQ(index.size(), 124822u);
    // Record 1 and record 47 (index 46) are the first and last real prefectures; index 47 is the
    // extra record.
    EXPECT_EQ(text::ToUtf8(store::Text(prefectures.front().name)), "北海道");
    EXPECT_EQ(text::ToUtf8(store::Text(prefectures[46].name)), "沖縄県");

    // Prefectures cover the cities 1..N without gap or overlap, cities the postcode records.
    int32_t nextCity = 1;
    // Stops before the last record, which owns no city range.
    for (std::size_t p = 0; p + 1 < prefectures.size(); ++p) {
        const auto& prefecture = prefectures[p];
        ASSERT_EQ(prefecture.firstCity, nextCity) << "prefecture " << p + 1;
        ASSERT_LE(prefecture.firstCity, prefecture.lastCity) << "prefecture " << p + 1;
        for (int32_t c = prefecture.firstCity; c <= prefecture.lastCity; ++c) {
            // City and postcode numbers start at 1, hence the minus one when indexing the vectors.
            const auto& city = cities[static_cast<std::size_t>(c - 1)];
            for (int32_t r = city.firstPostcode; r <= city.lastPostcode; ++r) {
                const auto& postcode = postcodes[static_cast<std::size_t>(r - 1)];
                // Every postcode record in a city's range must carry the names of that city and of
                // its prefecture.
                ASSERT_EQ(store::Text(postcode.prefecture), store::Text(prefecture.name)) << "record " << r;
                ASSERT_EQ(store::Text(postcode.city), store::Text(city.name)) << "record " << r;
            }
        }
        // The next prefecture must begin right after this one's last city, so ranges neither skip
        // nor overlap.
        nextCity = prefecture.lastCity + 1;
    }
    // 1893 is 1892 cities plus one: the 47 prefectures together cover every city.
    EXPECT_EQ(nextCity, 1893);
    // The extra 48th record must equal this fixed byte content exactly, ending in eight zero
    // bytes.
    EXPECT_EQ(
        testsupport::FirstDifference(std::string("\x81\x40\x81\x40\x81\x40\x81\x40  ") + std::string(8, '\0'),
                                     testsupport::Bytes(std::vector<store::PrefectureRecord>{prefectures.back()})),
        "");
    // The cities must in the same way cover postcode records 1 to 124822 in one unbroken run.
    int32_t nextPostcode = 1;
    for (std::size_t c = 0; c < cities.size(); ++c) {
        ASSERT_EQ(cities[c].firstPostcode, nextPostcode) << "city " << c + 1;
        ASSERT_LE(cities[c].firstPostcode, cities[c].lastPostcode) << "city " << c + 1;
        nextPostcode = cities[c].lastPostcode + 1;
    }
    EXPECT_EQ(nextPostcode, 124823);

    // The index is in ascending order of its entries and names every record once.
    std::vector<bool> named(postcodes.size() + 1, false);
    std::string previousEntry;
    for (std::size_t p = 0; p < index.size(); ++p) {
        const int32_t record = index[p].postcodeRecord;
        ASSERT_GE(record, 1);
        ASSERT_LE(record, 124822);
        // Catches an index that names the same postcode record twice.
        ASSERT_FALSE(named[static_cast<std::size_t>(record)]) << "record " << record << " named twice";
        named[static_cast<std::size_t>(record)] = true;
        const auto& code = postcodes[static_cast<std::size_t>(record - 1)].code;
        ASSERT_EQ(store::RawText(index[p].code), store::RawText(code)) << "index record " << p + 1;
        // The sort key is the 7-character code, five spaces, then the record number as decimal
        // text, so for one code record 10 sorts before 9 ("1000005     10" < "1000005     9"). A
        // strict less-than also rejects equal keys.
        const std::string entry = std::string(store::RawText(code).substr(0, 7)) + "     " + std::to_string(record);
        ASSERT_LT(previousEntry, entry) << "index record " << p + 1;
        previousEntry = entry;
    }
    // The source CSV stays beside the generated files and a lock file; nothing else is left in the
    // folder.
    EXPECT_EQ(testsupport::ListFolder(folder.Path()),
              "KEN_ALL.CSV city.dat fuken.dat haishi.dat henko.dat tovane.lock ubinind.dat ubinno.dat");
}

// The shipped zip read in place gives the very files of its unpacked KEN_ALL.CSV, dated the
// day the post office made them.
TEST(ShippedData, ZipBuildsTheFilesOfItsCsvWithThePostOfficesDate)
{
    // The same edition is fed to one folder as the zip and to the other as the unpacked CSV.
    testsupport::TempFolder fromZip;
    testsupport::TempFolder fromCsv;
    std::filesystem::copy_file(TOVANE_SHIPPED_ZIP, fromZip.PathOf("ken_all.zip"));
    std::filesystem::copy_file(TOVANE_SHIPPED_SOURCE, fromCsv.PathOf("KEN_ALL.CSV"));
    NoTrash trash;
    const rebuild::RebuildResult zip = rebuild::RebuildDataFiles(store::DataFolder(fromZip.Path()), trash, {});
    ASSERT_TRUE(zip.ok) << rebuild::Describe(zip.error);
    const rebuild::RebuildResult csv = rebuild::RebuildDataFiles(store::DataFolder(fromCsv.Path()), trash, {});
    ASSERT_TRUE(csv.ok) << rebuild::Describe(csv.error);

    // All four files must be byte for byte the same whichever form of the source was read.
    for (const char* name : {"fuken.dat", "city.dat", "ubinno.dat", "ubinind.dat"}) {
        EXPECT_EQ(testsupport::FirstDifference(testsupport::ReadFile(fromCsv.PathOf(name)),
                                               testsupport::ReadFile(fromZip.PathOf(name))),
                  "")
            << name;
        // A result of -1 is taken as meaning the file has no readable modification time.
        const int64_t modified = testsupport::ModifiedNs(fromZip.PathOf(name));
        ASSERT_NE(modified, -1);
        char date[16];
        std::tm local{};
        // Converts the nanosecond timestamp to a local calendar date, so the expected day is the
        // one the zip entry carries, not the day the test runs.
        ASSERT_TRUE(platform::LocalTime(modified, local));
        std::strftime(date, sizeof date, "%Y-%m-%d", &local);
        EXPECT_STREQ(date, "2026-04-27") << name;
    }
    // Only the zip is kept; the rebuild leaves no unpacked CSV in the folder.
    EXPECT_EQ(testsupport::ListFolder(fromZip.Path()),
              "city.dat fuken.dat haishi.dat henko.dat ken_all.zip tovane.lock ubinind.dat ubinno.dat");
}

} // namespace
