#include "locate/address_resolver.h"
#include "lookup/code_lookup.h"
#include "lookup/reading_search.h"
#include "lookup/search.h"
#include "rebuild/rebuild.h"
#include "rebuild/source_text.h"
#include "store/row_readings.h"
#include "support/fakes.h"
#include "support/fixtures.h"
#include "support/gtest_names.h"
#include "support/temp_folder.h"
#include "text/codec.h"
#include "text/kana.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// The readings from the rebuild to the answers: the search by reading, the rows' readings and the
// furigana of an address, over a folder the rebuild writes from rows of the shipped edition as the
// post office writes them (readings with their notes, a town split over two rows, a town read two
// ways, a number after the city's name).
namespace {

using buildtest::OfficeRow;
using testsupport::Row;

const std::vector<Row> kArea = {
    {"北海道", "小樽市", "稲穂", "0470032", "ﾎｯｶｲﾄﾞｳ", "ｵﾀﾙｼ", "ｲﾅﾎ"},
    {"北海道", "小樽市", "色内", "0470031", "ﾎｯｶｲﾄﾞｳ", "ｵﾀﾙｼ", "ｲﾛﾅｲ"},
    {"茨城県", "猿島郡境町", "境町の次に番地がくる場合", "3060433", "ｲﾊﾞﾗｷｹﾝ", "ｻｼﾏｸﾞﾝｻｶｲﾏﾁ",
     "ｻｶｲﾏﾁﾉﾂｷﾞﾆﾊﾞﾝﾁｶﾞｸﾙﾊﾞｱｲ"},
    {"東京都", "千代田区", "千代田", "1000001", "ﾄｳｷｮｳﾄ", "ﾁﾖﾀﾞｸ", "ﾁﾖﾀﾞ"},
    {"東京都", "千代田区", "霞が関（次のビルを除く）", "1000013", "ﾄｳｷｮｳﾄ", "ﾁﾖﾀﾞｸ", "ｶｽﾐｶﾞｾｷ(ﾂｷﾞﾉﾋﾞﾙｦﾉｿﾞｸ)"},
    {"東京都", "港区", "以下に掲載がない場合", "1050000", "ﾄｳｷｮｳﾄ", "ﾐﾅﾄｸ", "ｲｶﾆｹｲｻｲｶﾞﾅｲﾊﾞｱｲ"},
    {"東京都", "港区", "六本木（次のビルを除く）", "1060032", "ﾄｳｷｮｳﾄ", "ﾐﾅﾄｸ", "ﾛｯﾎﾟﾝｷﾞ(ﾂｷﾞﾉﾋﾞﾙｦﾉｿﾞｸ)"},
    {"東京都", "港区", "六本木六本木ヒルズ森タワー（地階・階層不明）", "1066190", "ﾄｳｷｮｳﾄ", "ﾐﾅﾄｸ",
     "ﾛｯﾎﾟﾝｷﾞﾛｯﾎﾟﾝｷﾞﾋﾙｽﾞﾓﾘﾀﾜｰ(ﾁｶｲ･ｶｲｿｳﾌﾒｲ)"},
    {"東京都", "港区", "六本木六本木ヒルズ森タワー（４５階）", "1066145", "ﾄｳｷｮｳﾄ", "ﾐﾅﾄｸ",
     "ﾛｯﾎﾟﾝｷﾞﾛｯﾎﾟﾝｷﾞﾋﾙｽﾞﾓﾘﾀﾜｰ(45ｶｲ)"},
    {"滋賀県", "犬上郡多賀町", "一円", "5220317", "ｼｶﾞｹﾝ", "ｲﾇｶﾐｸﾞﾝﾀｶﾞﾁｮｳ", "ｲﾁｴﾝ"},
    {"京都府", "京都市上京区", "今出川町（烏丸通今出川上る、烏丸通今出川下る、今出川通烏丸西", "6020033", "ｷｮｳﾄﾌ",
     "ｷｮｳﾄｼｶﾐｷﾞｮｳｸ", "ｲﾏﾃﾞｶﾞﾜﾁｮｳ"},
    {"京都府", "京都市上京区", "入、今出川通室町東入）", "6020033", "ｷｮｳﾄﾌ", "ｷｮｳﾄｼｶﾐｷﾞｮｳｸ", "ｲﾏﾃﾞｶﾞﾜﾁｮｳ"},
    {"兵庫県", "明石市", "和坂", "6730012", "ﾋｮｳｺﾞｹﾝ", "ｱｶｼｼ", "ｶﾆｶﾞｻｶ"},
    {"兵庫県", "明石市", "和坂稲荷町", "6730013", "ﾋｮｳｺﾞｹﾝ", "ｱｶｼｼ", "ﾜｻｶｲﾅﾘﾁｮｳ"},
    {"兵庫県", "明石市", "和坂", "6730012", "ﾋｮｳｺﾞｹﾝ", "ｱｶｼｼ", "ﾜｻｶ"},
};

const std::vector<OfficeRow> kOffices = {
    {"東京都", "千代田区", "千代田", "１－１", "宮内庁", "1008111", "ｸﾅｲﾁﾖｳ"},
    {"東京都", "千代田区", "霞が関", "３丁目２－１", "独立行政法人　日本スポーツ振興センター", "1008916",
     "ﾄﾞｸﾘﾂｷﾞﾖｳｾｲﾎｳｼﾞﾝ ﾆﾎﾝｽﾎﾟ-ﾂｼﾝｺｳｾﾝﾀ-"},
    {"東京都", "港区", "六本木", "６丁目１０－１", "株式会社　森ビル", "1066155", "(ｶﾌﾞ) ﾓﾘﾋﾞﾙ"},
    {"東京都", "新宿区", "西新宿", "２丁目８－１", "東京都庁", "1638001", "ﾄｳｷﾖｳﾄﾁﾖｳ"},
};

struct Listed : lookup::SearchSink
{
    std::vector<store::FoundRow> found;
    void AddSearchRow(std::string_view, const store::FoundRow& row) override { found.push_back(row); }

    // "A1060032", "J1008111": each row's kind and code.
    std::vector<std::string> Codes() const
    {
        std::vector<std::string> codes;
        for (const store::FoundRow& row : found)
            codes.push_back((row.kind == store::RowKind::Office ? "J" : "A") + std::string(store::Text(row.record.code)));
        return codes;
    }
};

using Codes = std::vector<std::string>;

class Readings : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = new testsupport::TempFolder;
        testsupport::WriteFile(folder->PathOf("KEN_ALL.CSV"), buildtest::SourceText(kArea));
        testsupport::WriteFile(folder->PathOf("JIGYOSYO.CSV"), buildtest::OfficeText(kOffices));
        testsupport::FakeTrash trash;
        const rebuild::RebuildResult result = rebuild::RebuildDataFiles(store::DataFolder(folder->Path()), trash, {});
        ASSERT_TRUE(result.ok) << rebuild::Describe(result.error);
    }
    static void TearDownTestSuite() { delete folder; }

    static store::DataFolder Data() { return store::DataFolder(folder->Path()).Pin(); }

    static Codes Address(const std::string& utf8)
    {
        const store::DataFolder data = Data();
        Listed listed;
        const lookup::SearchResult result = lookup::AddressSearch(data, text::Utf8ToUtf16(utf8),
                                                                  store::CountDataFiles(data).postcodeCount, listed);
        EXPECT_FALSE(result.fault) << store::Describe(result.fault);
        return listed.Codes();
    }

    static testsupport::TempFolder* folder;
};

testsupport::TempFolder* Readings::folder = nullptr;

struct KeyCase
{
    std::string name;
    std::string text;
    std::string key; // UTF-8 of the half-width key; empty: no reading
};

class ReadingKeyOf : public testing::TestWithParam<KeyCase>
{
};

TEST_P(ReadingKeyOf, FoldsEveryWayOfWritingASound)
{
    const std::string key = lookup::ReadingKey(text::Utf8ToUtf16(GetParam().text));
    EXPECT_EQ(text::ToUtf8(key), GetParam().key);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ReadingKeyOf,
    testing::Values(KeyCase{"Hiragana", "ろっぽんぎ", "ﾛﾂﾎﾟﾝｷﾞ"}, KeyCase{"Katakana", "ロッポンギ", "ﾛﾂﾎﾟﾝｷﾞ"},
                    KeyCase{"HalfWidth", "ﾛｯﾎﾟﾝｷﾞ", "ﾛﾂﾎﾟﾝｷﾞ"},
                    KeyCase{"SpacingMarksApart", "ロッホ゜ンキ゛", "ﾛﾂﾎﾟﾝｷﾞ"},
                    KeyCase{"CombiningMarksApart", "ロッホ\u309Aンキ\u3099", "ﾛﾂﾎﾟﾝｷﾞ"},
                    KeyCase{"SmallKanaAsLarge", "しゃぁヵヶゎ", "ｼﾔｱｶｹﾜ"},
                    KeyCase{"LongVowelAndDashes", "せんたー・センター－ｾﾝﾀ-", "ｾﾝﾀｰ･ｾﾝﾀｰｰｾﾝﾀｰ"},
                    KeyCase{"BlanksDropped", "にほん　けいざい ", "ﾆﾎﾝｹｲｻﾞｲ"},
                    KeyCase{"DigitsAndLettersBesideKana", "きた１じょうＳｓ", "ｷﾀ1ｼﾞﾖｳSS"},
                    KeyCase{"KanjiIsANameAsWritten", "六本木ひるず", ""}, KeyCase{"NoKana", "ＳＳ３０", ""},
                    KeyCase{"SignsAlone", "ー・", ""}, KeyCase{"Empty", "", ""}),
    testsupport::CaseName());

TEST_F(Readings, KanaFindsTheRowsWhoseReadingHoldsIt)
{
    const Codes roppongi = {"A1060032", "A1066190", "A1066145"};
    EXPECT_EQ(Address("ろっぽんぎ"), roppongi);
    EXPECT_EQ(Address("ロッポンギ"), roppongi);
    EXPECT_EQ(Address("ﾛｯﾎﾟﾝｷﾞ"), roppongi);
    EXPECT_EQ(Address("ﾛｯﾎ\u309Aﾝｷ\u309B"), roppongi);
    EXPECT_EQ(Address("かすみがせき"), Codes{"A1000013"});
    EXPECT_EQ(Address("おたるし"), (Codes{"A0470032", "A0470031"})); // the city's reading
    // Both rows of a town the post office split over two rows.
    EXPECT_EQ(Address("いまでがわちょう"), (Codes{"A6020033", "A6020033"}));
    // Of the two rows of 和坂, the one that reads so; the town after it begins with it too.
    EXPECT_EQ(Address("わさか"), (Codes{"A6730013", "A6730012"}));
    // The whole reading of one name and the start of the next.
    EXPECT_EQ(Address("みなとくろっぽんぎ"), roppongi);
    EXPECT_EQ(Address("とうきょうとみなとく"), (Codes{"A1050000", "A1060032", "A1066190", "A1066145"}));
    EXPECT_EQ(Address("くろ"), Codes{}); // ﾐﾅﾄ[ｸ][ﾛ]ｯﾎﾟﾝｷﾞ: not the whole of 港区's reading
    // Notes read nothing: not the town's own reading.
    EXPECT_EQ(Address("いかにけいさい"), Codes{});
    EXPECT_EQ(Address("つぎのびる"), Codes{});
    EXPECT_EQ(Address("ばんちがくる"), Codes{});
}

TEST_F(Readings, OfficesAreFoundByTheirNamesReading)
{
    EXPECT_EQ(Address("くないちょう"), Codes{"J1008111"}); // the file writes no small kana: ｸﾅｲﾁﾖｳ
    EXPECT_EQ(Address("ｸﾅｲﾁｮｳ"), Codes{"J1008111"});
    EXPECT_EQ(Address("すぽーつしんこうせんたー"), Codes{"J1008916"}); // its long vowels written -
    EXPECT_EQ(Address("にほんすぽーつ"), Codes{"J1008916"});           // across the blank between words
    EXPECT_EQ(Address("もりびる"), Codes{"J1066155"});
    // 東京都庁 is found by its name's reading, ﾄｳｷﾖｳﾄﾁﾖｳ, not by its address's.
    EXPECT_EQ(Address("とちょう"), Codes{"J1638001"});
    EXPECT_EQ(Address("にししんじゅく"), Codes{});
}

TEST_F(Readings, KanjiSearchesAsBefore)
{
    EXPECT_EQ(Address("六本木"), (Codes{"A1060032", "A1066190", "A1066145", "J1066155"}));
    EXPECT_EQ(Address("和坂"), (Codes{"A6730012", "A6730013", "A6730012"}));
}

// Without the readings files (data built before there were readings), kana text finds the names
// that are written in it, as every text did before.
TEST(ReadingsMissing, KanaFindsTheNamesAsWritten)
{
    testsupport::TempFolder folder;
    testsupport::WriteDataSet(folder.Path(), {{"北海道", "虻田郡ニセコ町", "曽我", "0481511"},
                                              {"北海道", "札幌市中央区", "旭ケ丘", "0640941"}});
    ASSERT_FALSE(std::filesystem::exists(folder.PathOf("yomi.dat")));
    const store::DataFolder data = store::DataFolder(folder.Path()).Pin();
    Listed listed;
    lookup::AddressSearch(data, u"ニセコ", 2, listed);
    EXPECT_EQ(listed.Codes(), Codes{"A0481511"});
    EXPECT_EQ(text::ToUtf8(store::Text(listed.found.front().reading.town)), "");
}

std::string Reading(const store::TextField<10>& field)
{
    return text::ToUtf8(store::Text(field));
}
std::string Reading(const store::TextField<30>& field)
{
    return text::ToUtf8(store::Text(field));
}
std::string Reading(const store::TextField<50>& field)
{
    return text::ToUtf8(store::Text(field));
}
std::string Reading(const store::TextField<100>& field)
{
    return text::ToUtf8(store::Text(field));
}

TEST_F(Readings, RowsCarryTheReadingsOfTheirNames)
{
    const store::DataFolder data = Data();
    Listed listed;
    lookup::NumberSearch(data, u"100", store::CountDataFiles(data).indexCount, listed);
    ASSERT_EQ(listed.Codes(), (Codes{"A1000001", "A1000013", "J1008111", "J1008916"}));
    EXPECT_EQ(Reading(listed.found[0].reading.prefecture), "ﾄｳｷｮｳﾄ");
    EXPECT_EQ(Reading(listed.found[0].reading.city), "ﾁﾖﾀﾞｸ");
    EXPECT_EQ(Reading(listed.found[1].reading.town), "ｶｽﾐｶﾞｾｷ");
    EXPECT_EQ(Reading(listed.found[1].reading.name), "");
    // An office: its name's reading, and its address read as the area rows of its town.
    const store::Reading& office = listed.found[3].reading;
    EXPECT_EQ(Reading(office.name), "ﾄﾞｸﾘﾂｷﾞﾖｳｾｲﾎｳｼﾞﾝ ﾆﾎﾝｽﾎﾟ-ﾂｼﾝｺｳｾﾝﾀ-");
    EXPECT_EQ(Reading(office.city), "ﾁﾖﾀﾞｸ");
    EXPECT_EQ(Reading(office.town), "ｶｽﾐｶﾞｾｷ");

    // A code's answer reads its town in both ways where its rows do, and the number search shows
    // each row with its own.
    lookup::CodeLookup codes;
    ASSERT_FALSE(codes.Open(data));
    lookup::CodeAnswer answer;
    ASSERT_FALSE(codes.Find(u"6730012", answer));
    EXPECT_EQ(answer.count, 2);
    EXPECT_EQ(Reading(answer.row.reading.town), "ｶﾆｶﾞｻｶ/ﾜｻｶ");
    ASSERT_FALSE(codes.Find(u"6020033", answer));
    EXPECT_EQ(Reading(answer.row.reading.town), "ｲﾏﾃﾞｶﾞﾜﾁｮｳ"); // a split town's rows: one reading, once
    ASSERT_FALSE(codes.Find(u"3060433", answer));
    EXPECT_EQ(Reading(answer.row.reading.city), "ｻｼﾏｸﾞﾝｻｶｲﾏﾁ");
    EXPECT_EQ(Reading(answer.row.reading.town), ""); // a number after the city's name: no town
    Listed both;
    lookup::NumberSearch(data, u"6730012", store::CountDataFiles(data).indexCount, both);
    ASSERT_EQ(both.found.size(), 2u);
    EXPECT_EQ(Reading(both.found[0].reading.town), "ｶﾆｶﾞｻｶ");
    EXPECT_EQ(Reading(both.found[1].reading.town), "ﾜｻｶ");
}

TEST_F(Readings, ReadingsOfAnotherSetAreNotGiven)
{
    testsupport::TempFolder copy;
    for (const auto& entry : std::filesystem::directory_iterator(folder->Path()))
        std::filesystem::copy_file(entry.path(), copy.PathOf(entry.path().filename().string()));
    // yomi.dat one record short: it reads no record rightly.
    const std::string towns = testsupport::ReadFile(copy.PathOf("yomi.dat"));
    testsupport::WriteFile(copy.PathOf("yomi.dat"), towns.substr(0, towns.size() - store::kTownReadingRecordSize));
    const store::DataFolder data = store::DataFolder(copy.Path()).Pin();
    Listed listed;
    lookup::NumberSearch(data, u"1000001", store::CountDataFiles(data).indexCount, listed);
    ASSERT_EQ(listed.found.size(), 1u);
    EXPECT_EQ(Reading(listed.found[0].reading.town), "");
    EXPECT_EQ(Reading(listed.found[0].reading.city), "ﾁﾖﾀﾞｸ"); // cityyomi.dat is whole
    std::vector<int32_t> records;
    bool capped = false;
    EXPECT_FALSE(lookup::FindAreaReadings(data, lookup::ReadingKey(u"ちよだ"), store::CountDataFiles(data).postcodeCount,
                                          10, records, capped));
    EXPECT_EQ(records, std::vector<int32_t>{});
}

struct FuriganaCase
{
    std::string name;
    std::string address;
    std::string furigana;
};

class FuriganaOf : public Readings, public testing::WithParamInterface<FuriganaCase>
{
};

TEST_P(FuriganaOf, ReadsTheNamesWrittenAndKeepsTheRest)
{
    const FuriganaCase& c = GetParam();
    locate::AddressResolver resolver(Data());
    const std::u16string address = text::Utf8ToUtf16(c.address);
    const locate::LocateResult result = resolver.Locate(address);
    ASSERT_FALSE(result.records.empty()) << c.address;
    EXPECT_EQ(resolver.Furigana(address, result.records), c.furigana);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, FuriganaOf,
    testing::Values(
        FuriganaCase{"Whole", "東京都港区六本木3-7-1", "トウキョウト ミナトク ロッポンギ 3-7-1"},
        FuriganaCase{"WithoutPrefecture", "港区六本木3-7-1", "ミナトク ロッポンギ 3-7-1"},
        FuriganaCase{"PrefectureWithoutTo", "東京港区六本木３－７－１", "トウキョウ ミナトク ロッポンギ ３－７－１"},
        FuriganaCase{"PastedCodeLeftOut", "〒106-0032　東京都港区六本木3-7-1", "トウキョウト ミナトク ロッポンギ 3-7-1"},
        FuriganaCase{"BuildingAfterTheNumbers", "港区六本木6-10-1 六本木ヒルズ森タワー45F",
                     "ミナトク ロッポンギ 6-10-1 六本木ヒルズ森タワー45F"},
        FuriganaCase{"NoteNeverRead", "東京都千代田区霞が関1-2-3", "トウキョウト チヨダク カスミガセキ 1-2-3"},
        FuriganaCase{"TownNotListed", "港区南青山1-1", "ミナトク 南青山1-1"},
        FuriganaCase{"KyotoStreetAsWritten", "京都市上京区烏丸通今出川上る今出川町",
                     "キョウトシカミギョウク 烏丸通今出川上る イマデガワチョウ"},
        FuriganaCase{"TwoReadings", "兵庫県明石市和坂1丁目", "ヒョウゴケン アカシシ カニガサカ／ワサカ 1丁目"},
        FuriganaCase{"CityWithItsCounty", "犬上郡多賀町一円", "イヌカミグンタガチョウ イチエン"},
        FuriganaCase{"CityWithoutItsCounty", "多賀町一円", "タガチョウ イチエン"},
        FuriganaCase{"NumberAfterTheCity", "茨城県猿島郡境町1234", "イバラキケン サシマグンサカイマチ 1234"},
        FuriganaCase{"OfficeAfterItsAddress", "東京都千代田区千代田1-1 宮内庁",
                     "トウキョウト チヨダク チヨダ 1-1 クナイチヨウ"},
        FuriganaCase{"OfficeAlone", "宮内庁", "クナイチヨウ"}),
    testsupport::CaseName());

} // namespace
