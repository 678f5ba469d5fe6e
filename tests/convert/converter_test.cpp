/*
 * Tests the converter against the small data set from `Country()`, which is written into a fresh
 * temporary folder for each test. Parameterised cases send single cells through AnswerAddress and
 * AnswerCode and compare the status, label, code or place, and candidate count. Other tests cover
 * picking among candidates, and answers built straight from office and retired-code rows. The Run
 * tests cover progress reports, cancellation, a second thread reading answers mid-run, split
 * columns, a missing data file and an unusable layout. Each Run test sizes `Answers` to the
 * table's row count first and relies on `Done()` counting the rows answered from the top.
 */
#include "convert/converter.h"

#include "convert/labels.h"
#include "convert_support.h"
#include "support/fixtures.h"
#include "support/gtest_names.h"
#include "support/temp_folder.h"
#include "table_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <thread>

namespace {

using convert::Reason;
using convert::Status;
using testsupport::TempFolder;

// Builds very long cells. "東" is 3 bytes in UTF-8, so 100,000 repeats make 300,000 bytes.
std::string Repeat(std::string_view text, std::size_t times)
{
    std::string out;
    for (std::size_t i = 0; i < times; ++i)
        out += text;
    return out;
}

class ConverterTest : public testing::Test
{
protected:
    // Only the data set is written here. The converter is built lazily, so a test can still remove
    // a file before the folder is opened.
    void SetUp() override { testsupport::WriteDataSet(data.Path(), converttest::Country()); }

    convert::Converter& Converter()
    {
        // Made on first use and then reused, so one test's calls all share one converter.
        if (!converter)
            converter = std::make_unique<convert::Converter>(store::DataFolder(data.Path()).Pin());
        return *converter;
    }

    TempFolder data;
    std::unique_ptr<convert::Converter> converter;
};

// Cases are built positionally, so this field order is the order in the instantiations below.
// Trailing counts default to 0.
struct RowCase
{
    std::string name;
    std::string cell;
    Status status;
    std::string label;
    std::string code;  // the answer's, for an address
    std::string place; // prefecture, city and town, for a code
    int32_t codes = 0; // different codes found, for an address
    // Expected size of the candidate list: 0 when the cell gives a single answer.
    std::size_t candidates = 0;
};

class AddressRowTest : public ConverterTest, public testing::WithParamInterface<RowCase>
{
};

TEST_P(AddressRowTest, AnswersWithTheCodeAndItsState)
{
    const RowCase& c = GetParam();
    convert::RowAnswer answer;
    // Every case expects false here, including empty and overlong cells, and stops if true comes
    // back.
    ASSERT_FALSE(Converter().AnswerAddress(c.cell, answer));
    EXPECT_EQ(answer.status, c.status);
    EXPECT_EQ(convert::StatusLabel(answer), c.label);
    EXPECT_EQ(answer.place.code, c.code);
    EXPECT_EQ(answer.codes, c.codes);
    EXPECT_EQ(answer.candidates.size(), c.candidates);
}

// A code written before the address changes the label to a comparison word: "〒106-0032" agrees and
// gives 一致. "1000005" disagrees with the address's 1000001 and gives 番号違い, while the answer keeps
// the address's code. In JustOverTheResolversLimit the prefix is 27 bytes and is followed by 741
// ones, making 768 bytes and 750 characters.
INSTANTIATE_TEST_SUITE_P(
    Cells, AddressRowTest,
    testing::Values(
        RowCase{"TownAndNumbers", "東京都港区六本木3-7-1", Status::TownAndNote, "町域・番地まで一致", "1060032", "", 1},
        RowCase{"NumberPicksTheRowOfASplitTown", "札幌市中央区大通西２２丁目", Status::TownAndNote,
                "町域・番地まで一致", "0640820", "", 1},
        RowCase{"SplitTownWithoutNumberHasTwoCandidates", "札幌市中央区大通西", Status::Several, "候補が複数",
                "0600042", "", 2, 2},
        RowCase{"NumberNoNoteListsLeavesTheTownOnly", "札幌市北区北十条西7丁目", Status::TownOnly, "町域のみ一致",
                "0010099", "", 1},
        RowCase{"CatchAllRowIsTheCityOnly", "青森市夢見台1", Status::CityOnly, "市区町村のみ", "0300000", "", 1},
        RowCase{"WholeVillageIsTheCityOnly", "東京都利島村248", Status::CityOnly, "市区町村のみ", "1000301", "", 1},
        // A code written before the address is checked against it.
        RowCase{"PastedCodeBeforeTheAddress", "〒106-0032 東京都港区六本木3-7-1", Status::TownAndNote, "一致",
                "1060032", "", 1},
        RowCase{"CodeWithoutItsMarkBeforeTheAddress", "100-0001 東京都千代田区千代田1-1", Status::TownAndNote,
                "一致", "1000001", "", 1},
        RowCase{"WrongCodeBeforeTheAddress", "1000005　東京都千代田区千代田1-1", Status::TownAndNote, "番号違い",
                "1000001", "", 1},
        RowCase{"LineBreakInTheCell", "東京都千代田区\n千代田1-1", Status::TownAndNote, "町域・番地まで一致", "1000001",
                "", 1},
        RowCase{"LatinBeforeTheAddress", "Tokyo 東京都千代田区千代田1-1", Status::NotFound, "見つかりません", "", "",
                0},
        RowCase{"UnknownCity", "大阪市北区梅田1", Status::NotFound, "見つかりません", "", "", 0},
        RowCase{"EmptyCell", "", Status::NotFound, "空欄", "", "", 0},
        RowCase{"Blanks", " 　\t", Status::NotFound, "空欄", "", "", 0},
        RowCase{"JustOverTheResolversLimit", "東京都千代田区千代田" + std::string(247 * 3, '1'), Status::NotFound,
                "見つかりません（住所は 256 文字までです）", "", "", 0},
        RowCase{"HundredThousandCharacters", Repeat("東", 100'000), Status::NotFound,
                "見つかりません（住所は 256 文字までです）", "", "", 0}),
    testsupport::CaseName());

class CodeRowTest : public ConverterTest, public testing::WithParamInterface<RowCase>
{
};

TEST_P(CodeRowTest, AnswersWithTheAddressAndItsState)
{
    const RowCase& c = GetParam();
    convert::RowAnswer answer;
    // AnswerCode is held to the same false return in every case.
    ASSERT_FALSE(Converter().AnswerCode(c.cell, answer));
    EXPECT_EQ(answer.status, c.status);
    EXPECT_EQ(convert::StatusLabel(answer), c.label);
    // The three parts are joined, so an empty expected place demands that all three are empty.
    EXPECT_EQ(answer.place.prefecture + answer.place.city + answer.place.town, c.place);
    EXPECT_EQ(answer.candidates.size(), c.candidates);
}

// Short codes are padded on the left: "600042" becomes 0600042 and "10010" becomes 0010010, and
// both get the restored-zero suffix. The suffix is kept even when the padded code is unknown, as
// with "123456". For a code shared by two towns, the place is the first candidate's.
INSTANTIATE_TEST_SUITE_P(
    Cells, CodeRowTest,
    testing::Values(
        RowCase{"Plain", "1000005", Status::Found, "見つかりました", "", "東京都千代田区丸の内"},
        RowCase{"PastedForm", "〒１００－０００１", Status::Found, "見つかりました", "", "東京都千代田区千代田"},
        RowCase{"SixDigitsGetTheirZero", "600042", Status::Found, "見つかりました（先頭の0を補いました）", "",
                "北海道札幌市中央区大通西"},
        RowCase{"FiveDigitsGetTwoZeros", "10010", Status::Found, "見つかりました（先頭の0を補いました）", "",
                "北海道札幌市北区北十条西"},
        RowCase{"RestoredButUnknown", "123456", Status::NotFound,
                "見つかりません（この郵便番号はありません）（先頭の0を補いました）", "", ""},
        RowCase{"CodeOfTwoTowns", "452-0961", Status::Several, "候補が複数", "", "愛知県清須市春日明河原", 0, 2},
        RowCase{"UnknownCode", "9999999", Status::NotFound, "見つかりません（この郵便番号はありません）", "", ""},
        RowCase{"NoCode", "千代田", Status::NotFound, "郵便番号ではありません", "", ""},
        RowCase{"EmptyCell", "", Status::NotFound, "空欄", "", ""},
        RowCase{"HundredThousandCharacters", std::string(100'000, '1'), Status::NotFound, "郵便番号ではありません", "",
                ""}),
    testsupport::CaseName());

// Index 2 is past the end of a two-entry list, so Pick refuses it and leaves the status at
// Several. Index 1 copies the second candidate's code and note into the answer and keeps the list.
TEST_F(ConverterTest, ThePickedCandidateReplacesTheAnswer)
{
    convert::RowAnswer answer;
    ASSERT_FALSE(Converter().AnswerAddress("札幌市中央区大通西", answer));
    ASSERT_EQ(answer.candidates.size(), 2u);
    EXPECT_EQ(answer.candidates[0].town, "大通西");
    EXPECT_EQ(answer.candidates[0].note, "（１～１９丁目）");
    EXPECT_FALSE(convert::Pick(answer, 2));
    EXPECT_EQ(answer.status, Status::Several);
    ASSERT_TRUE(convert::Pick(answer, 1));
    EXPECT_EQ(answer.status, Status::Picked);
    EXPECT_EQ(convert::StatusLabel(answer), "候補から選択");
    EXPECT_EQ(answer.place.code, "0640820");
    EXPECT_EQ(answer.place.town, "大通西");
    EXPECT_EQ(answer.place.note, "（２０～２８丁目）");
    EXPECT_EQ(answer.candidates.size(), 2u);
}

// The office row's town comes back joined with its street, and its name lands in officeName. The
// same `answer` is reused for the retired row, so its empty officeName shows that AnswerFromCode
// clears what the office answer left.
TEST(CodeAnswerTest, OfficesAndRetiredCodesCarryTheirOwnFields)
{
    convert::PlaceDecoder decoder;
    lookup::CodeAnswer office;
    office.found = true;
    office.row =
        store::OfficeRow(store::AsOfficeRecord(testsupport::Postcode("1008994", "東京都", "千代田区", "大手町")), 1);
    store::SetText(office.row.record.name, testsupport::Sjis("日本郵便株式会社"));
    store::SetText(office.row.record.street, testsupport::Sjis("２丁目３－１"));
    convert::RowAnswer answer;
    convert::AnswerFromCode(office, decoder, answer);
    EXPECT_EQ(answer.status, Status::Office);
    EXPECT_EQ(convert::StatusLabel(answer), "事業所の個別番号");
    EXPECT_EQ(answer.place.town, "大手町２丁目３－１");
    EXPECT_EQ(answer.place.officeName, "日本郵便株式会社");

    store::RetiredRecord history;
    history.last = store::AsOfficeRecord(testsupport::Postcode("9999998", "青森県", "青森市", "旧町"));
    history.code = history.last.code;
    store::SetText(history.retiredOn, "2026-04-27");
    lookup::CodeAnswer retired;
    retired.found = true;
    retired.row = store::RetiredRow(history);
    convert::AnswerFromCode(retired, decoder, answer);
    EXPECT_EQ(answer.status, Status::Retired);
    EXPECT_EQ(convert::StatusLabel(answer), "廃止された番号（2026-04-27 廃止）");
    EXPECT_EQ(answer.place.city + answer.place.town, "青森市旧町");
    EXPECT_EQ(answer.place.officeName, "");
}

// A list of `rows` addresses under a header, every third one unknown.
table::Table AddressList(std::size_t rows)
{
    // Address i sits at table row i + 1 under the header. i % 3 chooses the kind: 0 is a Roppongi
    // address, 1 is an Aomori catch-all address, and 2 is a place not in the data.
    table::Table list;
    EXPECT_TRUE(list.AddRow({"住所"}));
    for (std::size_t i = 0; i < rows; ++i)
        EXPECT_TRUE(list.AddRow({i % 3 == 2   ? "夢幻郷1"
                                 : i % 3 == 1 ? "青森市夢見台" + std::to_string(i)
                                              : "東京都港区六本木" + std::to_string(i)}));
    return list;
}

// Undoes the header offset. For example, table row 3 gives i = 2, and 2 % 3 == 2 gives NotFound.
Status Expected(std::size_t row)
{
    if (row == 0)
        return Status::Header;
    const std::size_t i = row - 1;
    return i % 3 == 2 ? Status::NotFound : i % 3 == 1 ? Status::CityOnly : Status::TownAndNote;
}

TEST_F(ConverterTest, RunAnswersEveryRowInOrderAndReportsItsProgress)
{
    const table::Table list = AddressList(1000);
    // A header row, column 0, and addresses converted to codes. With the header flag set, row 0 is
    // expected to come back as Header.
    convert::Layout layout{true, {0}, convert::Direction::ToCode};
    convert::Answers answers(list.RowCount());
    std::vector<std::size_t> reported;
    convert::RunOptions options;
    // At each report, `Done()` must already equal `done`, so the answers are published before
    // progress is reported.
    options.progress = [&](std::size_t done, std::size_t total) {
        EXPECT_EQ(total, list.RowCount());
        EXPECT_EQ(answers.Done(), done);
        reported.push_back(done);
    };
    const convert::RunResult result = Converter().Run(list, layout, answers, options);
    EXPECT_EQ(result.end, convert::RunEnd::Finished);
    ASSERT_EQ(answers.Done(), list.RowCount());
    for (std::size_t row = 0; row < list.RowCount(); ++row)
        ASSERT_EQ(answers[row].status, Expected(row)) << "row " << row;
    // Reports must come at least three times, never go backwards, and end at the full row count.
    ASSERT_GE(reported.size(), 3u);
    EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
    EXPECT_EQ(reported.back(), list.RowCount());
}

TEST_F(ConverterTest, CancelledHalfWayLeavesTheRestUnanswered)
{
    const table::Table list = AddressList(4000);
    convert::Layout layout{true, {0}, convert::Direction::ToCode};
    convert::Answers answers(list.RowCount());
    std::atomic<bool> cancel{false};
    convert::RunOptions options;
    options.cancel = &cancel;
    // Cancel is requested once half the rows are reported. Run may finish a few more rows before
    // it notices.
    options.progress = [&](std::size_t done, std::size_t total) {
        if (done * 2 >= total)
            cancel = true;
    };
    const convert::RunResult result = Converter().Run(list, layout, answers, options);
    EXPECT_EQ(result.end, convert::RunEnd::Cancelled);
    const std::size_t done = answers.Done();
    // At least half are done and not all. Every row from `done` on must still be Pending.
    EXPECT_GE(done * 2, list.RowCount());
    EXPECT_LT(done, list.RowCount());
    for (std::size_t row = 0; row < list.RowCount(); ++row)
        ASSERT_EQ(answers[row].status, row < done ? Expected(row) : Status::Pending) << "row " << row;
}

TEST_F(ConverterTest, AnotherThreadReadsTheAnswersAsTheyCome)
{
    const table::Table list = AddressList(6000);
    convert::Layout layout{true, {0}, convert::Direction::ToCode};
    convert::Answers answers(list.RowCount());
    // The worker fills `answers` while this thread polls `Done()` and checks only the rows below
    // it. Any row under `Done()` must already hold its final status.
    std::thread worker([&] { Converter().Run(list, layout, answers); });
    std::size_t checked = 0;
    std::optional<std::size_t> wrong;
    while (checked < list.RowCount() && !wrong) {
        const std::size_t done = answers.Done();
        for (; checked < done && !wrong; ++checked)
            if (answers[checked].status != Expected(checked))
                wrong = checked;
        // Yields so the poll does not starve the worker between checks.
        std::this_thread::yield();
    }
    worker.join();
    // gtest streams the message only on failure, and `wrong` is set only then, so `*wrong` is
    // never read empty.
    EXPECT_FALSE(wrong) << "row " << *wrong;
}

TEST_F(ConverterTest, SplitColumnsAreReadAsOneAddress)
{
    // With no header, the three columns of each row are read as one address. The all-empty third
    // row answers with Reason::Empty.
    const table::Table list = tabletest::TableOf(
        {{"東京都", "港区", "六本木3-7-1"}, {"北海道", "札幌市中央区", "大通西22丁目"}, {"", "", ""}});
    convert::Answers answers(list.RowCount());
    ASSERT_EQ(Converter().Run(list, {false, {0, 1, 2}, convert::Direction::ToCode}, answers).end,
              convert::RunEnd::Finished);
    EXPECT_EQ(answers[0].place.code, "1060032");
    EXPECT_EQ(answers[1].place.code, "0640820");
    EXPECT_EQ(answers[2].reason, Reason::Empty);
}

TEST_F(ConverterTest, MissingDataFileFailsTheRunBeforeItsFirstRow)
{
    // The file goes before the lazy converter opens the folder. Run must fail naming it and leave
    // every row Pending.
    std::filesystem::remove(data.PathOf("ubinind.dat"));
    const table::Table list = tabletest::TableOf({{"1000001"}});
    convert::Answers answers(list.RowCount());
    const convert::RunResult result = Converter().Run(list, {false, {0}, convert::Direction::ToAddress}, answers);
    EXPECT_EQ(result.end, convert::RunEnd::Failed);
    EXPECT_EQ(result.fault.fileName, "ubinind.dat");
    EXPECT_EQ(answers.Done(), 0u);
    EXPECT_EQ(answers[0].status, Status::Pending);
}

TEST_F(ConverterTest, LayoutWithoutColumnOrDirectionRunsNothing)
{
    const table::Table list = tabletest::TableOf({{"1000001"}});
    convert::Answers answers(list.RowCount());
    // An empty column list and Direction::None each end the run as NoColumn without answering a
    // row.
    EXPECT_EQ(Converter().Run(list, {false, {}, convert::Direction::ToAddress}, answers).end,
              convert::RunEnd::NoColumn);
    EXPECT_EQ(Converter().Run(list, {false, {0}, convert::Direction::None}, answers).end, convert::RunEnd::NoColumn);
    EXPECT_EQ(answers.Done(), 0u);
}

} // namespace
