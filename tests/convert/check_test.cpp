// Codes written beside addresses checked against them, institutions found by their names, codes
// given with clean towns and their retired codes' successors, and which rows need a person: over
// a small country with offices and a history of retired codes, built as an update builds it.
#include "convert/converter.h"
#include "convert/labels.h"
#include "convert/output.h"
#include "convert/tally.h"
#include "rebuild/rebuild.h"
#include "rebuild/source_text.h"
#include "support/fakes.h"
#include "support/gtest_names.h"
#include "support/temp_folder.h"
#include "table_support.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using convert::Attention;
using convert::Check;
using convert::Status;
using testsupport::Row;

// Rows of prefecture, city, town and code. The order matters: SetUpTestSuite changes index 11, the
// 西箕輪 row, so inserting a row above it would change which row gets the old code.
const std::vector<Row> kArea = {
    {"東京都", "千代田区", "千代田", "1000001"},
    {"東京都", "千代田区", "丸の内", "1000005"},
    {"東京都", "千代田区", "霞が関", "1000013"},
    {"東京都", "文京区", "本郷", "1130033"},
    {"東京都", "荒川区", "西日暮里", "1160013"},
    {"東京都", "港区", "六本木（次のビルを除く）", "1060032"},
    {"東京都", "港区", "六本木六本木ヒルズ森タワー（４５階）", "1066145"},
    {"北海道", "札幌市中央区", "大通西（１～１９丁目）", "0600042"},
    {"北海道", "札幌市中央区", "大通西（２０～２８丁目）", "0640820"},
    {"青森県", "青森市", "以下に掲載がない場合", "0300000"},
    {"青森県", "青森市", "新町", "0300801"},
    {"長野県", "伊那市", "西箕輪", "3960041"},
    // A note the post office continued on the next row.
    {"京都府", "京都市中京区", "下丸屋町（御池通河原町東入、河原町通御池下る、", "6048006"},
    {"京都府", "京都市中京区", "御池通木屋町西入、木屋町通姉小路上る）", "6048006"},
    // 浜松市's wards as they are since 2024; 中区 is gone.
    {"静岡県", "浜松市中央区", "板屋町", "4300928"},
    {"静岡県", "浜松市浜名区", "小松", "4340042"},
    {"東京都", "利島村", "利島村一円", "1000301"},
};

// Rows of prefecture, city, town, block number, office name and the office's own code, used by the
// name and candidate tests.
const std::vector<buildtest::OfficeRow> kOffices = {
    {"東京都", "千代田区", "千代田", "１－１", "宮内庁", "1008111"},
    {"東京都", "千代田区", "霞が関", "１丁目２－２", "厚生労働省", "1008916"},
    {"東京都", "千代田区", "丸の内", "２丁目７－２", "日本郵便　株式会社", "1008792"},
    {"東京都", "文京区", "本郷", "７丁目３－１", "東京大学　本部事務組織", "1138654"},
    {"東京都", "文京区", "本郷", "７丁目３－１", "東京大学　工学部", "1138656"},
    {"東京都", "荒川区", "西日暮里", "２丁目３９－４", "株式会社　千代田", "1168546"},
    {"東京都", "港区", "六本木", "１－２－３", "国家公務員共済組合連合会　六本木病院", "1068001"},
    // Its name folds to the number 16.
    {"東京都", "千代田区", "千代田", "２－２", "株式会社　一六", "1008516"},
    // One company's two codes at one address.
    {"東京都", "千代田区", "丸の内", "１－１－１", "ＫＤＤＩ　株式会社", "1008461"},
    {"東京都", "千代田区", "丸の内", "１－１－１", "ＫＤＤＩ　株式会社", "1008460"},
};

// The country as it is, updated from one where 西箕輪 had the code 399-4501.
class CheckTest : public testing::Test
{
protected:
    // Builds twice into one shared folder: first with 西箕輪 under 3994501, then with the current
    // list. The cases that expect 399-4501 to read as retired, with 396-0041 as its successor,
    // rest on this order.
    static void SetUpTestSuite()
    {
        folder = std::make_unique<testsupport::TempFolder>();
        std::vector<Row> before = kArea;
        before[11].code = "3994501";
        Build(before);
        Build(kArea);
    }
    static void TearDownTestSuite() { folder.reset(); }

    static void Build(const std::vector<Row>& area)
    {
        // Both source files are rewritten before every rebuild, so the second build sees only the
        // current area rows.
        testsupport::WriteFile(folder->PathOf("KEN_ALL.CSV"), buildtest::SourceText(area));
        testsupport::WriteFile(folder->PathOf("JIGYOSYO.CSV"), buildtest::OfficeText(kOffices));
        testsupport::FakeTrash trash;
        const rebuild::RebuildResult result = rebuild::RebuildDataFiles(store::DataFolder(folder->Path()), trash, {});
        ASSERT_TRUE(result.ok) << rebuild::Describe(result.error);
    }

    // Built on first use and then kept for the rest of the test. Because gtest makes a new fixture
    // object per test, every test gets its own converter over the suite's shared folder.
    convert::Converter& Converter()
    {
        if (!converter)
            converter = std::make_unique<convert::Converter>(store::DataFolder(folder->Path()).Pin());
        return *converter;
    }

    // Shared by every test in the suite. It is created once in SetUpTestSuite and deleted when
    // TearDownTestSuite resets it.
    static std::unique_ptr<testsupport::TempFolder> folder;
    std::unique_ptr<convert::Converter> converter;
};

std::unique_ptr<testsupport::TempFolder> CheckTest::folder;

struct CheckCase
{
    std::string name;
    std::string address;
    std::string code;
    std::string label;
    Check check;
    // The expected first new cell in the Check direction. It is empty when the written code
    // matches or no decision can be made.
    std::string right; // 正しい郵便番号, as written
    Attention attention = Attention::None;
};

class WrittenCodeTest : public CheckTest, public testing::WithParamInterface<CheckCase>
{
};

TEST_P(WrittenCodeTest, IsComparedWithTheAddresssCode)
{
    const CheckCase& c = GetParam();
    convert::RowAnswer answer;
    // AnswerCheck returns a false value on success, and the answer is filled in place.
    ASSERT_FALSE(Converter().AnswerCheck(c.address, c.code, {}, answer));
    EXPECT_EQ(convert::StatusLabel(answer), c.label);
    EXPECT_EQ(answer.check, c.check);
    // In the Check direction, the first new cell is the correct-code column.
    EXPECT_EQ(convert::NewCells(answer, convert::Direction::Check, convert::NewColumnOptions{}).front(), c.right);
    EXPECT_EQ(convert::AttentionOf(answer), c.attention);
}

// Worked examples: 大通西22丁目 falls in the 20 to 28 row, so 060-0042 is wrong and 064-0820 is right.
// 600042 has six digits and becomes 0600042 with a leading zero, matching 5丁目. A city-only address
// with a code of that city cannot be decided. An empty code and a word that is not a code both
// count as NoCode but need checking as a mismatch.
INSTANTIATE_TEST_SUITE_P(
    Rows, WrittenCodeTest,
    testing::Values(
        CheckCase{"Right", "東京都千代田区千代田1-1", "100-0001", "一致", Check::Match, ""},
        CheckCase{"AnotherTownsCode", "東京都千代田区千代田1-1", "1000005", "番号違い", Check::Mismatch, "100-0001",
                  Attention::Mismatch},
        CheckCase{"TheOtherRowOfASplitTown", "札幌市中央区大通西22丁目", "060-0042", "番号違い", Check::Mismatch,
                  "064-0820", Attention::Mismatch},
        CheckCase{"ASpreadsheetDroppedItsZero", "札幌市中央区大通西5丁目", "600042", "一致（先頭の0を補いました）",
                  Check::Match, ""},
        // Of the address's candidates, the code written is the one meant.
        CheckCase{"OneOfTheCandidates", "札幌市中央区大通西", "0640820", "一致", Check::Match, ""},
        // A code of its own for the office or the building at the address is as right as the town's.
        CheckCase{"AnOfficesOwnCode", "東京都文京区本郷7-3-1", "113-8654", "一致", Check::Match, ""},
        CheckCase{"ABuildingsOwnCode", "東京都港区六本木6-10-1", "106-6145", "一致", Check::Match, ""},
        CheckCase{"CityOnlyAndTheCodeOfThatCity", "青森市夢見台1", "030-0801", "判定できません（市区町村のみ）",
                  Check::Undecided, "", Attention::Undecided},
        CheckCase{"CityOnlyAndTheCodeOfAnother", "青森市夢見台1", "100-0001", "番号違い（市区町村のみ）",
                  Check::Mismatch, "030-0000", Attention::Mismatch},
        CheckCase{"NoSuchCode", "東京都千代田区千代田1-1", "100-0009", "番号違い（この郵便番号はありません）",
                  Check::Mismatch, "100-0001", Attention::Mismatch},
        CheckCase{"RetiredCode", "長野県伊那市西箕輪2000", "399-4501", "番号違い（廃止された番号）", Check::Mismatch,
                  "396-0041", Attention::Mismatch},
        CheckCase{"NoCodeWritten", "東京都千代田区千代田1-1", "", "郵便番号がありません", Check::NoCode, "100-0001",
                  Attention::Mismatch},
        CheckCase{"NoCodeButText", "東京都千代田区千代田1-1", "本社", "郵便番号ではありません", Check::NoCode,
                  "100-0001", Attention::Mismatch},
        CheckCase{"UnknownAddress", "夢幻郷1", "100-0001", "判定できません（住所が見つかりません）", Check::Undecided,
                  "", Attention::NotFound},
        CheckCase{"CodeWrittenInTheAddressCell", "〒100-0005 東京都千代田区千代田1-1", "", "番号違い",
                  Check::Mismatch, "100-0001", Attention::Mismatch},
        CheckCase{"AWardRenamedSince", "静岡県浜松市中区板屋町100", "430-0928",
                  "一致（浜松市中区は現在の浜松市中央区）", Check::Match, ""}),
    testsupport::CaseName());

struct NameCase
{
    std::string name;
    std::string address;
    std::string institution;
    std::string code;
    Status status;
};

class NameTest : public CheckTest, public testing::WithParamInterface<NameCase>
{
};

TEST_P(NameTest, FindsTheInstitutionsOwnCodeWhereNameAndAddressAgree)
{
    const NameCase& c = GetParam();
    convert::RowAnswer answer;
    // The institution name goes in beside the address, and an empty name means only the address
    // cell is read.
    ASSERT_FALSE(Converter().AnswerAddress(c.address, answer, c.institution));
    EXPECT_EQ(answer.place.code, c.code);
    EXPECT_EQ(answer.status, c.status) << convert::StatusLabel(answer);
    // When the office matches, its code leads and the town's own code stays among the candidates,
    // last and without an office name.
    if (c.status == Status::OfficeName) {
        // The area code stays a candidate.
        ASSERT_GE(answer.candidates.size(), 2u);
        EXPECT_TRUE(answer.candidates.back().officeName.empty());
        EXPECT_EQ(convert::StatusLabel(answer), "事業所名で一致");
    }
}

// The office is only accepted where the address's numbers fit its block. 霞が関3-1-1 is not the
// ministry's 1丁目2-2, so the town code 1000013 is given instead. 千代田1-1 with no prefecture or city
// is not found, even though an office named 株式会社 千代田 exists. In 千代田2-16, 16 is not read as the
// office 一六 at 2-2.
INSTANTIATE_TEST_SUITE_P(
    Rows, NameTest,
    testing::Values(
        NameCase{"SameName", "東京都千代田区霞が関1-2-2", "厚生労働省", "1008916", Status::OfficeName},
        NameCase{"LegalFormWrittenOtherwise", "東京都千代田区丸の内2-7-2", "日本郵便（株）", "1008792",
                 Status::OfficeName},
        NameCase{"TheMainOfficeOfTheName", "東京都文京区本郷7-3-1", "国立大学法人 東京大学", "1138654",
                 Status::OfficeName},
        NameCase{"ADepartmentNamed", "東京都文京区本郷七丁目3番1号", "東京大学 工学部", "1138656", Status::OfficeName},
        NameCase{"NameAndBranchAfterIt", "東京都千代田区霞が関1-2-2", "厚生労働省 大臣官房", "1008916",
                 Status::OfficeName},
        NameCase{"NoNumbersWritten", "東京都千代田区霞が関", "厚生労働省", "1008916", Status::OfficeName},
        NameCase{"TheNameEndsTheOfficesName", "東京都港区六本木1-2-3", "六本木病院", "1068001", Status::OfficeName},
        // The address's numbers are another place's: the office is not there.
        NameCase{"NumbersOfAnotherBuilding", "東京都千代田区霞が関3-1-1", "厚生労働省", "1000013", Status::TownAndNote},
        NameCase{"OfficeInAnotherCity", "東京都荒川区西日暮里1-1", "宮内庁", "1160013", Status::TownAndNote},
        NameCase{"NameOfNoOffice", "東京都千代田区千代田1-1", "株式会社テスト", "1000001", Status::TownAndNote},
        // The name in the address's own cell.
        NameCase{"NameInTheAddressCell", "東京都千代田区千代田1-1 宮内庁", "", "1008111", Status::OfficeName},
        // Words of the address are no office's name: 千代田 is a town, not 株式会社 千代田.
        NameCase{"TownWordsAreNoName", "千代田1-1", "", "", Status::NotFound},
        NameCase{"NumbersAreNoName", "東京都千代田区千代田2-16", "", "1000001", Status::TownAndNote}),
    testsupport::CaseName());

TEST_F(CheckTest, OfficesOfOneNameThatFitAlikeAreTheCandidates)
{
    convert::RowAnswer answer;
    // KDDI has two codes at 丸の内1-1-1 and the name fits both equally well, so neither wins.
    ASSERT_FALSE(Converter().AnswerAddress("東京都千代田区丸の内1-1-1", answer, "KDDI株式会社"));
    EXPECT_EQ(answer.status, Status::Several);
    EXPECT_EQ(convert::AttentionOf(answer), Attention::Several);
    std::vector<std::string> codes;
    for (const convert::Place& place : answer.candidates)
        codes.push_back(place.code);
    EXPECT_EQ(codes.size(), 3u);
    EXPECT_NE(std::find(codes.begin(), codes.end(), "1008460"), codes.end());
    EXPECT_NE(std::find(codes.begin(), codes.end(), "1008461"), codes.end());
    // Three candidates: the two office codes in either order, then 丸の内's town code last.
    EXPECT_EQ(codes.back(), "1000005");
}

TEST_F(CheckTest, CodesGiveTheTownAloneAndTheNotesApart)
{
    // The parenthesised note is split off from the town. The note continued on a second source row
    // comes back joined into one. Whole-area rows keep an empty town: 利島村一円 loses its city name
    // and leaves 一円 as the note. A retired code gives its town with the successor in the label. An
    // office's own code gives the town with the block number.
    const struct
    {
        std::string code;
        std::string town;
        std::string note;
        std::string label;
    } cases[] = {
        {"6048006", "下丸屋町", "（御池通河原町東入、河原町通御池下る、御池通木屋町西入、木屋町通姉小路上る）",
         "見つかりました"},
        {"0600042", "大通西", "（１～１９丁目）", "見つかりました"},
        {"1066145", "六本木六本木ヒルズ森タワー", "（４５階）", "見つかりました"},
        {"0300000", "", "以下に掲載がない場合", "見つかりました"},
        {"1000301", "", "一円", "見つかりました"},
        {"3994501", "西箕輪", "", "廃止（現在は 396-0041）"},
        {"1008111", "千代田１－１", "", "事業所の個別番号"},
    };
    for (const auto& c : cases) {
        convert::RowAnswer answer;
        ASSERT_FALSE(Converter().AnswerCode(c.code, answer));
        EXPECT_EQ(answer.place.town, c.town) << c.code;
        EXPECT_EQ(answer.place.note, c.note) << c.code;
        EXPECT_EQ(convert::StatusLabel(answer), c.label) << c.code;
    }
}

TEST_F(CheckTest, RunChecksEachRowAndTalliesWhatNeedsChecking)
{
    const table::Table list = tabletest::TableOf({{"名称", "郵便番号", "住所"},
                                                  {"厚生労働省", "1008916", "東京都千代田区霞が関1-2-2"},
                                                  {"株式会社テスト", "1000005", "東京都千代田区千代田1-1"},
                                                  {"", "0300801", "青森市夢見台1"},
                                                  {"", "", "東京都千代田区丸の内1"},
                                                  {"", "1000001", "夢幻郷"}});
    // The header names a code column and an address column, so the guessed direction is Check,
    // with the name column at index 0.
    const convert::Layout layout = convert::GuessLayout(list);
    ASSERT_EQ(layout.direction, convert::Direction::Check);
    ASSERT_EQ(layout.nameColumn, 0u);
    // One answer per table row, header included, so answers[1] is the first data row.
    convert::Answers answers(list.RowCount());
    ASSERT_EQ(Converter().Run(list, layout, answers).end, convert::RunEnd::Finished);
    EXPECT_EQ(answers[1].check, Check::Match);
    EXPECT_EQ(answers[1].status, Status::OfficeName);
    const convert::Tally tally = convert::Count(answers, answers.Done());
    // Five data rows, with the header left out. Four of them need checking: 1000005 given for 千代田
    // is a mismatch, the empty code counts as a mismatch, the city-only row cannot be decided, and
    // the unknown address is not found.
    EXPECT_EQ(tally.rows, 5u);
    EXPECT_EQ(tally.needsChecking, 4u);
    EXPECT_EQ(convert::TallyText(tally), "一致 1 行、番号違い 1 行、郵便番号なし 1 行、判定できません 2 行。要確認 4 行"
                                         "（見つからない 1、番号違い 2、判定できない 1）");
}

// A check result, when there is one, decides the attention instead of the status. For example,
// CityOnly with Match needs nothing, while NotFound with NoCode stays NotFound.
TEST(AttentionTest, OneMeaningOfNeedsChecking)
{
    const struct
    {
        Status status;
        Check check;
        Attention attention;
    } cases[] = {
        {Status::TownAndNote, Check::None, Attention::None},  {Status::TownOnly, Check::None, Attention::None},
        {Status::OfficeName, Check::None, Attention::None},   {Status::Picked, Check::None, Attention::None},
        {Status::Found, Check::None, Attention::None},        {Status::Office, Check::None, Attention::None},
        {Status::CityOnly, Check::None, Attention::CityOnly}, {Status::Several, Check::None, Attention::Several},
        {Status::Retired, Check::None, Attention::Retired},   {Status::NotFound, Check::None, Attention::NotFound},
        {Status::CityOnly, Check::Match, Attention::None},    {Status::TownAndNote, Check::Mismatch, Attention::Mismatch},
        {Status::Several, Check::Undecided, Attention::Undecided},
        {Status::NotFound, Check::NoCode, Attention::NotFound},
        {Status::Header, Check::None, Attention::None},
    };
    convert::Answers answers(std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        answers[i].status = cases[i].status;
        answers[i].check = cases[i].check;
        EXPECT_EQ(convert::AttentionOf(answers[i]), cases[i].attention) << i;
    }
    // Marks all 15 answers as done, so that Done() gives Count every case.
    answers.Publish(std::size(cases));
    const convert::Tally tally = convert::Count(answers, answers.Done());
    // The Header row is not counted: 15 cases minus one gives 14. The cases with an attention
    // other than None are CityOnly, Several, Retired, NotFound, Mismatch, Undecided and NotFound
    // again, which makes 7.
    EXPECT_EQ(tally.rows, std::size(cases) - 1);
    EXPECT_EQ(tally.needsChecking, 7u);
}

} // namespace
