#include "rebuild/readings.h"

#include "support/fixtures.h"
#include "support/gtest_names.h"
#include "text/codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::Sjis;

struct TownCase
{
    std::string name;
    std::string city;
    std::string town;
    std::string reading;
    std::string expected;
};

class TownReadingOf : public testing::TestWithParam<TownCase>
{
};

TEST_P(TownReadingOf, GivesTheTownsOwnReading)
{
    const TownCase& c = GetParam();
    const std::string given = Sjis(c.reading);
    std::string scratch;
    const std::string_view reading = rebuild::TownReading(Sjis(c.city), Sjis(c.town), given, scratch);
    EXPECT_EQ(text::ToUtf8(reading), c.expected);
}

// Rows as the shipped edition writes them, and a few a damaged or foreign file might hold.
INSTANTIATE_TEST_SUITE_P(
    Rows, TownReadingOf,
    testing::Values(
        TownCase{"PlainTown", "千代田区", "千代田", "ﾁﾖﾀﾞ", "ﾁﾖﾀﾞ"},
        TownCase{"ExceptBuildingsNote", "港区", "六本木（次のビルを除く）", "ﾛｯﾎﾟﾝｷﾞ(ﾂｷﾞﾉﾋﾞﾙｦﾉｿﾞｸ)", "ﾛｯﾎﾟﾝｷﾞ"},
        TownCase{"BuildingKeepsItsName", "港区", "六本木泉ガーデンタワー（地階・階層不明）",
                 "ﾛｯﾎﾟﾝｷﾞｲｽﾞﾐｶﾞｰﾃﾞﾝﾀﾜｰ(ﾁｶｲ･ｶｲｿｳﾌﾒｲ)", "ﾛｯﾎﾟﾝｷﾞｲｽﾞﾐｶﾞｰﾃﾞﾝﾀﾜｰ"},
        TownCase{"FloorNote", "港区", "六本木泉ガーデンタワー（１階）", "ﾛｯﾎﾟﾝｷﾞｲｽﾞﾐｶﾞｰﾃﾞﾝﾀﾜｰ(1ｶｲ)",
                 "ﾛｯﾎﾟﾝｷﾞｲｽﾞﾐｶﾞｰﾃﾞﾝﾀﾜｰ"},
        TownCase{"DigitsOfTheNameStay", "札幌市中央区", "北一条西（１～１９丁目）", "ｷﾀ1ｼﾞｮｳﾆｼ(1-19ﾁｮｳﾒ)",
                 "ｷﾀ1ｼﾞｮｳﾆｼ"},
        TownCase{"NotListed", "札幌市中央区", "以下に掲載がない場合", "ｲｶﾆｹｲｻｲｶﾞﾅｲﾊﾞｱｲ", ""},
        TownCase{"WholeVillage", "利島村", "利島村一円", "ﾄｼﾏﾑﾗｲﾁｴﾝ", ""},
        TownCase{"WholeTownAfterItsCounty", "香川郡直島町", "直島町一円", "ﾅｵｼﾏﾁｮｳｲﾁｴﾝ", ""},
        TownCase{"TownNamedIchien", "犬上郡多賀町", "一円", "ｲﾁｴﾝ", "ｲﾁｴﾝ"},
        TownCase{"NumberAfterTheCity", "岡谷市", "岡谷市の次に番地がくる場合", "ｵｶﾔｼﾉﾂｷﾞﾆﾊﾞﾝﾁｶﾞｸﾙﾊﾞｱｲ", ""},
        TownCase{"NumberAfterTheCityWithoutItsCounty", "猿島郡境町", "境町の次に番地がくる場合",
                 "ｻｶｲﾏﾁﾉﾂｷﾞﾆﾊﾞﾝﾁｶﾞｸﾙﾊﾞｱｲ", ""},
        TownCase{"NumbersAfterTheCityWithANote", "仲多度郡琴平町", "琴平町の次に１～４２６番地がくる場合（川東）",
                 "ｺﾄﾋﾗﾁｮｳﾉﾂｷﾞﾆ1-426ﾊﾞﾝﾁｶﾞｸﾙﾊﾞｱｲ(ｶﾜﾋｶﾞｼ)", ""},
        TownCase{"NumberAfterAnotherTown", "西海市", "大島町の次に番地がくる場合", "ｵｵｼﾏﾁｮｳﾉﾂｷﾞﾆﾊﾞﾝﾁｶﾞｸﾙﾊﾞｱｲ",
                 "ｵｵｼﾏﾁｮｳ"},
        TownCase{"KyotoStreetNoteWithoutReading", "京都市上京区",
                 "一町目（大宮通椹木町下る、大宮通丸太町上る、椹木町通大宮西入、丸太町通大宮東入）", "ｲｯﾁｮｳﾒ",
                 "ｲｯﾁｮｳﾒ"},
        TownCase{"NoteLeftOpen", "歌志内市", "協和（８８－２、２７１－１０", "ｷｮｳﾜ(88-2､271-10", "ｷｮｳﾜ"},
        TownCase{"WholeReadingInANote", "千代田区", "（その他）", "(ｿﾉﾀ)", ""},
        TownCase{"FullWidthReadingMadeHalfWidth", "港区", "六本木", "ロッポンギ", "ﾛｯﾎﾟﾝｷﾞ"},
        TownCase{"KanjiInAReadingDropped", "港区", "六本木", "ﾛｯﾎﾟﾝｷﾞ木", "ﾛｯﾎﾟﾝｷﾞ"},
        TownCase{"BlanksAtTheEnds", "港区", "六本木", " ﾛｯﾎﾟﾝｷﾞ ", "ﾛｯﾎﾟﾝｷﾞ"}),
    testsupport::CaseName());

TEST(JoinedReading, RepeatedReadingOnceOtherwiseOneAfterAnother)
{
    EXPECT_EQ(rebuild::JoinedReading({"A", "A", "A"}), "A");
    EXPECT_EQ(rebuild::JoinedReading({"A(1", "2", "3)"}), "A(123)");
    EXPECT_EQ(rebuild::JoinedReading({"A", "A", "B"}), "AAB");
    EXPECT_EQ(rebuild::JoinedReading({}), "");
}

struct SourceRow
{
    std::string code;
    std::string town;
    std::string reading;
};

std::vector<std::string> ReadingsOf(const std::vector<SourceRow>& rows)
{
    rebuild::TownReadings readings;
    std::vector<std::string> out;
    const auto take = [&](std::string_view reading) { out.push_back(text::ToUtf8(reading)); };
    for (const SourceRow& row : rows)
        readings.Add(row.code, Sjis("歌志内市"), Sjis(row.town), Sjis(row.reading), take);
    readings.Flush(take);
    return out;
}

// Every row gets its town's reading, in row order, a split town's rows that of the whole.
TEST(TownReadings, SplitTownsGetTheReadingOfTheWhole)
{
    // Each row of the note repeats the town's reading (as in 150 of the shipped split towns).
    EXPECT_EQ(ReadingsOf({{"6020033", "今出川町（烏丸通今出川上る、", "ｲﾏﾃﾞｶﾞﾜﾁｮｳ"},
                          {"6020033", "今出川通室町東入）", "ｲﾏﾃﾞｶﾞﾜﾁｮｳ"},
                          {"6020034", "桜井町", "ｻｸﾗｲﾁｮｳ"}}),
              (std::vector<std::string>{"ｲﾏﾃﾞｶﾞﾜﾁｮｳ", "ｲﾏﾃﾞｶﾞﾜﾁｮｳ", "ｻｸﾗｲﾁｮｳ"}));
    // The reading of the note goes on over the rows with it.
    EXPECT_EQ(ReadingsOf({{"0660005", "協和（８８－２、", "ｷｮｳﾜ(88-2､"},
                          {"0660005", "４２７－３、", "427-3､"},
                          {"0660005", "１７５２番地）", "1752ﾊﾞﾝﾁ)"},
                          {"0660005", "協和（その他）", "ｷｮｳﾜ(ｿﾉﾀ)"}}),
              (std::vector<std::string>{"ｷｮｳﾜ", "ｷｮｳﾜ", "ｷｮｳﾜ", "ｷｮｳﾜ"}));
    // A note left open at another code, or at the end of the file, ends with its row.
    EXPECT_EQ(ReadingsOf({{"0660005", "協和（８８－２、", "ｷｮｳﾜ(88-2､"}, {"0660006", "旭（１番地）", "ｱｻﾋ(1ﾊﾞﾝﾁ)"}}),
              (std::vector<std::string>{"ｷｮｳﾜ", "ｱｻﾋ"}));
    EXPECT_EQ(ReadingsOf({{"0660005", "協和", "ｷｮｳﾜ"}, {"0660005", "泉（１、", "ｲｽﾞﾐ(1､"}}),
              (std::vector<std::string>{"ｷｮｳﾜ", "ｲｽﾞﾐ"}));
}

TEST(TownReadings, JoinsNoMoreThanTheResolverDoes)
{
    std::vector<SourceRow> rows{{"1", "町（１、", "ﾏﾁ(1､"}};
    for (int i = 0; i < 45; ++i)
        rows.push_back({"1", "２、", "2､"});
    const std::vector<std::string> readings = ReadingsOf(rows);
    ASSERT_EQ(readings.size(), rows.size());
    EXPECT_EQ(readings.front(), "ﾏﾁ");
    // The rows past the most joined are rows of their own: their readings are all note.
    EXPECT_EQ(readings[rebuild::TownReadings::kMostJoinedRows], "2､");
}

} // namespace
