/*
 * Runs AddressResolver over small data sets that WriteDataSet writes into a temporary folder. Each
 * row gives the prefecture, the city, the town's name with its note, and the code. The fixture
 * writes the rows and then builds a resolver on the pinned folder; its Locate converts the address
 * to UTF-16 and fails the test on any fault. The tests check which codes come back and in what
 * order, how the answer was reached, which text is refused, and how missing, damaged or replaced
 * files are met.
 */
#include "locate/address_resolver.h"

#include "support/fixtures.h"
#include "support/gtest_names.h"
#include "support/temp_folder.h"
#include "text/codec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace testsupport;

// The codes found, best first.
std::vector<std::string> Codes(const locate::LocateResult& result)
{
    // Keeps the order of result.records, so the comparisons below check order as well as the
    // codes.
    std::vector<std::string> codes;
    for (const store::FoundRow& r : result.records)
        codes.emplace_back(store::Text(r.record.code));
    return codes;
}

// Two prefectures with a city of the same name; a town whose note the post office continued
// on the next rows; a town split by chome; a building.
std::vector<Row> Country()
{
    // Row order matters: counted from 1, the first 協和 row is the fourth, which is the number
    // JoinsANoteContinuedOnTheNextRows expects.
    return {
        {"北海道", "伊達市", "以下に掲載がない場合", "0520000"},
        {"北海道", "伊達市", "梅本町", "0520022"},
        {"北海道", "千歳市", "以下に掲載がない場合", "0660000"},
        {"北海道", "千歳市", "協和（８８－２、２７１－１０、３４３－２、４０４－１、４２７－", "0660005"},
        {"北海道", "千歳市", "３、４３１－１２、４４３－６、６０８－２、６４１－８、８１４、８４２－", "0660005"},
        {"北海道", "千歳市", "５、１１３７－３、１３９２、１６５７、１７５２番地）", "0660005"},
        {"北海道", "千歳市", "協和（その他）", "0691182"},
        {"北海道", "札幌市中央区", "大通西（１～１９丁目）", "0600042"},
        {"北海道", "札幌市中央区", "大通西（２０～２８丁目）", "0640820"},
        {"福島県", "伊達市", "以下に掲載がない場合", "9600600"},
        {"福島県", "伊達市", "梅本", "9600771"},
        {"東京都", "港区", "以下に掲載がない場合", "1050000"},
        {"東京都", "港区", "六本木（次のビルを除く）", "1060032"},
        {"東京都", "港区", "六本木六本木ヒルズ森タワー（地階・階層不明）", "1066190"},
        {"東京都", "港区", "六本木六本木ヒルズ森タワー（１階）", "1066101"},
        {"東京都", "港区", "六本木六本木ヒルズ森タワー（４５階）", "1066145"},
    };
}

// Tokyo's 中央区, a city of its own, and the wards of that name of three cities; a ward no city
// shares its name with.
std::vector<Row> Wards()
{
    return {
        {"北海道", "札幌市中央区", "以下に掲載がない場合", "0600000"}, {"北海道", "札幌市中央区", "本町", "0600001"},
        {"北海道", "札幌市南区", "以下に掲載がない場合", "0050000"},   {"北海道", "札幌市南区", "藤野", "0050840"},
        {"千葉県", "千葉市中央区", "以下に掲載がない場合", "2600000"}, {"千葉県", "千葉市中央区", "本町", "2600012"},
        {"東京都", "中央区", "以下に掲載がない場合", "1030000"},       {"東京都", "中央区", "銀座", "1040061"},
        {"静岡県", "浜松市中央区", "以下に掲載がない場合", "4300000"}, {"静岡県", "浜松市中央区", "鍛冶町", "4300933"},
    };
}

class ResolverTest : public ::testing::Test
{
protected:
    void SetUp() override { Use(Country()); }

    // The files must be written before the folder is pinned. Calling Use again replaces the
    // resolver with one on the new rows.
    void Use(const std::vector<Row>& rows)
    {
        WriteDataSet(folder.Path(), rows);
        resolver = std::make_unique<locate::AddressResolver>(store::DataFolder(folder.Path()).Pin());
    }

    locate::LocateResult Locate(std::string_view utf8)
    {
        locate::LocateResult result = resolver->Locate(text::Utf8ToUtf16(utf8));
        // A fault fails the test, but the result is still returned, so the caller's own checks run
        // too.
        EXPECT_FALSE(result.fault) << store::Describe(result.fault);
        return result;
    }

    // Declared before the resolver, so with members destroyed in reverse order the resolver goes
    // first.
    TempFolder folder;
    std::unique_ptr<locate::AddressResolver> resolver;
};

TEST_F(ResolverTest, JoinsANoteContinuedOnTheNextRows)
{
    // 1137-3 stands on the third row of the note.
    EXPECT_EQ(Codes(Locate("千歳市協和1137-3")), std::vector<std::string>{"0660005"});
    // 1137-4 stands in no row of the note, so the town's その他 row answers.
    EXPECT_EQ(Codes(Locate("千歳市協和1137-4")), std::vector<std::string>{"0691182"});
    // The note's first row stands for the three.
    EXPECT_EQ(Locate("北海道千歳市協和４２７－３").records.at(0).recordNumber, 4);
}

TEST_F(ResolverTest, ListsEveryCandidateWhereTheAddressLeavesTheChoiceOpen)
{
    // 伊達市 stands in two prefectures, and both city rows come back.
    EXPECT_EQ(Codes(Locate("伊達市")), (std::vector<std::string>{"0520000", "9600600"}));
    EXPECT_EQ(Codes(Locate("福島県伊達市")), std::vector<std::string>{"9600600"});
    EXPECT_EQ(Codes(Locate("札幌市中央区大通西")), (std::vector<std::string>{"0600042", "0640820"}));
}

TEST_F(ResolverTest, TheTownsTellSharedCityNamesApart)
{
    EXPECT_EQ(Codes(Locate("伊達市梅本町12")), std::vector<std::string>{"0520022"});
    // 梅本 without 町 names only the Fukushima town.
    EXPECT_EQ(Codes(Locate("伊達市梅本12")), std::vector<std::string>{"9600771"});
    // Named with its prefecture, a city keeps to it even where the town is elsewhere.
    EXPECT_EQ(Codes(Locate("北海道伊達市梅本12")), std::vector<std::string>{"0520000"});
}

TEST_F(ResolverTest, FindsBuildingsAndTheirFloors)
{
    // The floor written as 45F meets the row for ４５階 once folded.
    EXPECT_EQ(Codes(Locate("港区六本木6-10-1 六本木ヒルズ森タワー 45F")), std::vector<std::string>{"1066145"});
    EXPECT_EQ(Codes(Locate("港区六本木6-10-1 六本木ヒルズ森タワー")), std::vector<std::string>{"1066190"});
    // A floor the data does not list: the building's row for floors not known.
    EXPECT_EQ(Codes(Locate("港区六本木6-10-1 六本木ヒルズ森タワー 60F")), std::vector<std::string>{"1066190"});
    // A building the data lacks leaves the town row that excludes its buildings.
    EXPECT_EQ(Codes(Locate("港区六本木6-10-1 ほかのビル 45F")), std::vector<std::string>{"1060032"});
}

TEST_F(ResolverTest, FallsBackToTheCityRow)
{
    // An unlisted town still keeps the city, and the city's 以下に掲載がない場合 row answers.
    EXPECT_EQ(Codes(Locate("東京都港区夢幻郷1-2-3")), std::vector<std::string>{"1050000"});
    EXPECT_EQ(Codes(Locate("港区")), std::vector<std::string>{"1050000"});
}

TEST_F(ResolverTest, GivesTheRecordsAsTheFileHoldsThem)
{
    const locate::LocateResult result = Locate("港区六本木6-10-1 六本木ヒルズ森タワー 45F");
    ASSERT_EQ(result.records.size(), 1u);
    const auto records = ReadRecords<store::PostcodeRecord>(folder.PathOf("ubinno.dat"));
    const store::FoundRow& found = result.records.front();
    ASSERT_GE(found.recordNumber, 1);
    const store::PostcodeRecord& stored = records.at(static_cast<std::size_t>(found.recordNumber - 1));
    // recordNumber counts from 1, hence the minus one. Only the part store::AreaPart gives of the
    // found record is compared with the stored bytes.
    EXPECT_EQ(Bytes(std::vector{store::AreaPart(found.record)}), Bytes(std::vector{stored}));
}

TEST_F(ResolverTest, FindsNothingOutsideTheKnownCities)
{
    // A prefecture alone, an unknown city, bare numbers and a pasted code alone are each neither
    // refused nor faulted, and each finds nothing.
    for (const char* address : {"大阪府大阪市北区梅田1-1", "東京都", "夢幻郷", "1-2-3", "〒106-0032"}) {
        const locate::LocateResult result = Locate(address);
        EXPECT_FALSE(result.fault) << address;
        EXPECT_FALSE(result.refused) << address;
        EXPECT_TRUE(result.records.empty()) << address;
    }
}

TEST_F(ResolverTest, RefusesTextThatIsNoAddress)
{
    EXPECT_TRUE(Locate("").refused);
    EXPECT_TRUE(Locate(" 　\t").refused);
    // ASCII letters take one unit in UTF-8 and in UTF-16 alike, so this string sits exactly at the
    // limit whichever length is counted.
    const std::string longest(locate::kMaxAddressLength, 'a');
    EXPECT_FALSE(Locate(longest).refused);
    EXPECT_TRUE(Locate(longest + "a").refused);
}

TEST_F(ResolverTest, LeavesTheDataFilesAsTheyWere)
{
    const FolderSnapshot before = Snapshot(folder.Path());
    Locate("千歳市協和1137-3");
    // LoadAll is called as well, so loading every file is also shown to leave the files untouched.
    ASSERT_EQ(resolver->LoadAll().kind, store::FaultKind::None);
    // An empty difference means no file in the folder changed.
    EXPECT_EQ(SnapshotDifference(before, Snapshot(folder.Path())), "");
}

struct ReachedCase
{
    const char* name;
    const char* written;
    std::vector<std::string> codes;
    store::Reached reached;
};

// Takes the base fixture's SetUp, so the Country rows.
class ReachedTest : public ResolverTest, public ::testing::WithParamInterface<ReachedCase>
{
};

TEST_P(ReachedTest, SaysHowTheAnswerWasReached)
{
    const locate::LocateResult result = Locate(GetParam().written);
    EXPECT_EQ(Codes(result), GetParam().codes);
    // Compared through Describe, so a failure prints the descriptions.
    EXPECT_EQ(store::Describe(result.reached), store::Describe(GetParam().reached));
}

using store::Reached;

// TownOnly covers cases where the town is sure but the note does not decide: 協和5 fits no listed
// number and takes その他, and 梅本町内 runs on past the town's name. 六本本 matches no town, so only the
// city row answers.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReachedTest,
    ::testing::Values(
        ReachedCase{"NoteCoversTheNumbers", "千歳市協和1137-3", {"0660005"}, Reached::TownAndNote},
        ReachedCase{"TownOfOneCode", "伊達市梅本町12", {"0520022"}, Reached::TownAndNote},
        ReachedCase{"TownWithoutItsBuildings", "港区六本木6-10-1", {"1060032"}, Reached::TownAndNote},
        ReachedCase{"FloorOfABuilding", "港区六本木6-10-1 六本木ヒルズ森タワー 45F", {"1066145"}, Reached::TownAndNote},
        ReachedCase{
            "FloorTheBuildingDoesNotList", "港区六本木6-10-1 六本木ヒルズ森タワー 60F", {"1066190"}, Reached::TownOnly},
        ReachedCase{"OtherRowOfASplitTown", "千歳市協和5", {"0691182"}, Reached::TownOnly},
        ReachedCase{"NameGoesOnPastTheTown", "北海道伊達市梅本町内5", {"0520022"}, Reached::TownOnly},
        ReachedCase{"TownNotListed", "東京都港区夢幻郷1-2-3", {"1050000"}, Reached::CityOnly},
        ReachedCase{"TownMisspelt", "港区六本本3-2-1", {"1050000"}, Reached::CityOnly},
        ReachedCase{"CityOfTwoPrefectures", "伊達市", {"0520000", "9600600"}, Reached::Several},
        ReachedCase{"NoNumberWhereTheRowsSplit", "札幌市中央区大通西", {"0600042", "0640820"}, Reached::Several},
        ReachedCase{"NoCity", "大阪府大阪市北区梅田1-1", {}, Reached::None}),
    testsupport::CaseName());

class WardTest : public ResolverTest, public ::testing::WithParamInterface<ReachedCase>
{
protected:
    // The ward rows instead of Country.
    void SetUp() override { Use(Wards()); }
};

// A ward written without its city: the cities with that ward and that town.
TEST_P(WardTest, TriesEveryCityWithTheWard)
{
    const locate::LocateResult result = Locate(GetParam().written);
    EXPECT_EQ(Codes(result), GetParam().codes);
    EXPECT_EQ(store::Describe(result.reached), store::Describe(GetParam().reached));
}

// 中央区 alone matches Tokyo's city of that name and the wards of three cities. 南区 belongs to one
// city here, and when its town is not found nothing comes back, while Tokyo's 中央区 answers 夢幻郷 with
// its city row.
INSTANTIATE_TEST_SUITE_P(
    Cases, WardTest,
    ::testing::Values(ReachedCase{"OneCityHasTheTown", "中央区鍛冶町1-2", {"4300933"}, Reached::TownAndNote},
                      ReachedCase{"SeveralCitiesHaveTheTown", "中央区本町1", {"0600001", "2600012"}, Reached::Several},
                      ReachedCase{"PrefectureTellsThemApart", "千葉中央区本町1", {"2600012"}, Reached::TownAndNote},
                      ReachedCase{"TokyoWardHasTheTown", "中央区銀座1-1", {"1040061"}, Reached::TownAndNote},
                      ReachedCase{"NoWardHasTheTown", "中央区夢幻郷1", {"1030000"}, Reached::CityOnly},
                      ReachedCase{"WardNoCityIsNamed", "南区藤野400", {"0050840"}, Reached::TownAndNote},
                      ReachedCase{"WardNoCityIsNamedWithoutTheTown", "南区夢幻郷1", {}, Reached::None}),
    testsupport::CaseName());

TEST(ResolverFaultTest, ReportsAMissingFile)
{
    TempFolder folder;
    WriteDataSet(folder.Path(), Country());
    // The file is removed after writing, so the resolver is built over the remaining files and the
    // fault shows at Locate.
    std::filesystem::remove(folder.PathOf("ubinno.dat"));
    locate::AddressResolver resolver(store::DataFolder(folder.Path()).Pin());
    const locate::LocateResult result = resolver.Locate(u"港区六本木1");
    EXPECT_EQ(result.fault.kind, store::FaultKind::Missing);
    EXPECT_EQ(result.fault.fileName, "ubinno.dat");
    EXPECT_TRUE(result.records.empty());
}

TEST(ResolverFaultTest, ReportsLinksOutsideTheirFiles)
{
    TempFolder folder;
    WriteDataSet(folder.Path(), Country());
    auto cities = ReadRecords<store::CityRecord>(folder.PathOf("city.dat"));
    // 500 reaches past the 16 postcode rows Country writes.
    cities.back().lastPostcode = 500;
    WriteRecords(folder.PathOf("city.dat"), cities);
    locate::AddressResolver resolver(store::DataFolder(folder.Path()).Pin());
    const locate::LocateResult result = resolver.Locate(u"港区六本木1");
    EXPECT_EQ(result.fault.kind, store::FaultKind::Damaged);
    EXPECT_EQ(result.fault.fileName, "city.dat");
    // LoadAll reports the same damage.
    EXPECT_EQ(resolver.LoadAll().kind, store::FaultKind::Damaged);
}

TEST(ResolverFaultTest, ReadsTheFilesItWasGivenWhateverReplacesThem)
{
    TempFolder folder;
    WriteDataSet(folder.Path(), Country());
    locate::AddressResolver resolver(store::DataFolder(folder.Path()).Pin());
    // A rebuild elsewhere puts new files in place; this resolver keeps to the set it pinned.
    TempFolder other;
    // One row with a code the original set lacks, so any read of the new files would show.
    WriteDataSet(other.Path(), {{"東京都", "港区", "六本木", "9999999"}});
    for (const char* name : {"fuken.dat", "city.dat", "ubinno.dat", "ubinind.dat"})
        ASSERT_TRUE(testsupport::PutInPlace(other.PathOf(name), folder.PathOf(name))) << name;
    EXPECT_EQ(Codes(resolver.Locate(u"港区六本木1")), std::vector<std::string>{"1060032"});
}

} // namespace
