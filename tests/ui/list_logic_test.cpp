// The list window's decisions without a toolkit: a face that records what it is told and runs
// the worker's posted calls when the test lets it.
#include "ui/list_logic.h"

#include "convert/tally.h"
#include "support/fakes.h"
#include "support/fixtures.h"
#include "support/temp_folder.h"
#include "ui/list_messages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

using convert::Direction;

class FakeListFace final : public ui::ListFace
{
public:
    void Post(std::function<void()> call) override
    {
        const std::lock_guard lock(mutex);
        posted.push_back(std::move(call));
        arrived.notify_all();
    }
    void ShowList(std::shared_ptr<const table::Table> shown) override
    {
        list = std::move(shown);
        answers.reset();
    }
    void ShowEditedList(std::shared_ptr<const table::Table> shown, std::size_t) override { list = std::move(shown); }
    void ShowRun(std::shared_ptr<convert::Answers> run, const convert::Layout& layout) override
    {
        answers = std::move(run);
        runLayout = layout;
    }
    void ShowAnswered(std::size_t rows) override { answered = rows; }
    void ShowRowChanged(std::size_t row) override { changedRows.push_back(row); }
    void ShowCodeFormat(convert::CodeFormat) override {}
    void ShowFurigana(std::optional<text::KanaForm>) override {}
    void ShowChoices(const ui::ListChoices& shown) override { choices = shown; }
    void ShowState(const std::string& text) override { state = text; }
    void ShowProgress(int permille) override { progress = permille; }
    void EnableControls(const ui::ListControlState& shown) override { controls = shown; }
    void StartRefresh() override {}
    void StopRefresh() override {}
    std::vector<std::size_t> SelectedRows() const override { return selected; }
    std::vector<std::size_t> ShownRows() const override
    {
        std::vector<std::size_t> rows;
        for (std::size_t row = 0; answers && row < answered; ++row)
            if (ui::Shows(filter, &(*answers)[row]))
                rows.push_back(row);
        return rows;
    }
    ui::RowFilter Filter() const override { return filter; }
    void ShowJobEnded() override { ++jobsEnded; }

    // Runs the calls the worker posted until the logic is idle.
    void RunPosted(const ui::ListLogic& logic)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (logic.Busy() && std::chrono::steady_clock::now() < until) {
            std::function<void()> call;
            {
                std::unique_lock lock(mutex);
                arrived.wait_for(lock, std::chrono::milliseconds(50), [this] { return !posted.empty(); });
                if (posted.empty())
                    continue;
                call = std::move(posted.front());
                posted.pop_front();
            }
            call();
        }
    }

    std::shared_ptr<const table::Table> list;
    std::shared_ptr<convert::Answers> answers;
    convert::Layout runLayout;
    std::size_t answered = 0;
    std::vector<std::size_t> changedRows;
    ui::ListChoices choices;
    std::string state;
    int progress = 0;
    ui::ListControlState controls;
    std::vector<std::size_t> selected;
    ui::RowFilter filter = ui::RowFilter::All;
    int jobsEnded = 0;

private:
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<std::function<void()>> posted;
};

class FakeChooser final : public ui::CandidateChooser
{
public:
    std::optional<std::size_t> Choose(const std::string&, const std::vector<std::string>&) override
    {
        return std::nullopt;
    }
};

class ListLogicTest : public testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::WriteDataSet(data.Path(), {{"北海道", "札幌市中央区", "大通西（１～１９丁目）", "0600042"},
                                                {"北海道", "札幌市中央区", "大通西（２０～２８丁目）", "0640820"},
                                                {"青森県", "青森市", "以下に掲載がない場合", "0300000"},
                                                {"東京都", "千代田区", "千代田", "1000001"},
                                                {"東京都", "千代田区", "丸の内", "1000005"}});
        ui::ListOptions options;
        options.dataFolder = data.Path();
        logic = std::make_unique<ui::ListLogic>(options, ui::ListServices{feedback, clipboard, files, chooser}, face);
    }

    void PasteAndWait(const std::string& text)
    {
        clipboard.SetText(text);
        logic->Paste();
        face.RunPosted(*logic);
        ASSERT_FALSE(logic->Busy());
    }

    testsupport::TempFolder data;
    testsupport::TempFolder folder;
    testsupport::FakeFeedback feedback;
    testsupport::FakeClipboard clipboard;
    testsupport::FakeFileChooser files;
    FakeChooser chooser;
    FakeListFace face;
    std::unique_ptr<ui::ListLogic> logic;
};

TEST_F(ListLogicTest, CountsTintsAndFiltersTheRowsAsTheCommandLineCountsThem)
{
    PasteAndWait("住所\n東京都千代田区千代田1-1\n青森市夢見台1\n札幌市中央区大通西\n夢幻郷1\n");
    EXPECT_EQ(face.runLayout.direction, Direction::ToCode);
    EXPECT_TRUE(face.choices.header);
    ASSERT_EQ(face.answered, 5u);
    const convert::Tally tally = convert::Count(*face.answers, 5);
    EXPECT_EQ(face.state, ui::ConvertedState(tally));
    EXPECT_NE(face.state.find("要確認 3 行（見つからない 1、候補が複数 1、市区町村のみ 1）"), std::string::npos)
        << face.state;
    const ui::RowTint tints[] = {ui::RowTint::None, ui::RowTint::None, ui::RowTint::Yellow, ui::RowTint::Yellow,
                                 ui::RowTint::Red};
    for (std::size_t row = 0; row < 5; ++row)
        EXPECT_EQ(ui::TintOf(&(*face.answers)[row]), tints[row]) << row;
    EXPECT_EQ(ui::TintOf(nullptr), ui::RowTint::None);

    // Copy with 要確認 shown takes those rows.
    face.filter = ui::RowFilter::NeedsChecking;
    logic->Copy();
    EXPECT_EQ(*clipboard.text, "青森市夢見台1\t030-0000\t1\t市区町村のみ\n"
                               "札幌市中央区大通西\t060-0042\t2\t候補が複数\n"
                               "夢幻郷1\t\t0\t見つかりません\n");
}

TEST(ListChoicesTest, TheChoicesShowTheLayoutAndGiveItBack)
{
    table::Table list;
    ASSERT_TRUE(list.AddRow({"名称", "郵便番号", "都道府県", "住所（市区町村以下の部分）"}));
    convert::Layout check;
    check.header = true;
    check.columns = {2, 3};
    check.direction = Direction::Check;
    check.codeColumn = 1;
    check.nameColumn = 0;
    const ui::ListChoices choices = ui::ChoicesOf(list, check);
    EXPECT_EQ(choices.columnItems,
              (std::vector<std::string>{"A：名称", "B：郵便番号", "C：都道府県", "D：住所（市区町村以下…"}));
    EXPECT_EQ(choices.column, 2);
    EXPECT_EQ(choices.nextColumn, 3);
    EXPECT_EQ(choices.lastColumn, -1);
    EXPECT_EQ(choices.codeColumn, 1);
    EXPECT_EQ(choices.nameColumn, 0);
    const convert::Layout back = ui::LayoutOf(choices);
    EXPECT_EQ(back.columns, check.columns);
    EXPECT_EQ(back.codeColumn, check.codeColumn);
    EXPECT_EQ(back.nameColumn, check.nameColumn);

    // Codes are read from one column, and no name or code column goes with them.
    ui::ListChoices codes = choices;
    codes.direction = Direction::ToAddress;
    const convert::Layout toAddress = ui::LayoutOf(codes);
    EXPECT_EQ(toAddress.columns, (std::vector<std::size_t>{2}));
    EXPECT_EQ(toAddress.codeColumn, std::nullopt);
    EXPECT_EQ(toAddress.nameColumn, std::nullopt);
}

TEST_F(ListLogicTest, SavesWhereTheUserChoseUnlessItIsTheListItself)
{
    const std::string input = folder.PathOf("顧客.csv");
    testsupport::WriteFile(input, "住所\r\n東京都千代田区千代田1-1\r\n");
    logic->OpenFile(input);
    face.RunPosted(*logic);
    ASSERT_TRUE(feedback.messages.empty());
    EXPECT_TRUE(logic->Unsaved());

    const struct
    {
        std::string name;
        std::string filter;
        std::string written; // empty: refused with a message
    } cases[] = {
        {"out", std::string(ui::kSaveXlsxFilter), "out.xlsx"},
        {"out", std::string(ui::kSaveCsvCp932Filter), "out.csv"},
        {"book.xlsx", std::string(ui::kSaveCsvCp932Filter), "book.xlsx"},
        {"old.xls", std::string(ui::kSaveXlsxFilter), ""},
        {"顧客.csv", std::string(ui::kSaveCsvUtf8Filter), ""},
    };
    for (const auto& c : cases) {
        feedback.messages.clear();
        files.listToSave = {folder.PathOf(c.name), c.filter};
        logic->Save();
        face.RunPosted(*logic);
        EXPECT_EQ(files.suggested.back(), folder.PathOf("顧客_変換.csv"));
        if (c.written.empty()) {
            ASSERT_EQ(feedback.messages.size(), 1u) << c.name;
            continue;
        }
        EXPECT_TRUE(feedback.messages.empty()) << c.name;
        const table::ReadResult saved = table::ReadTableFile(folder.PathOf(c.written));
        ASSERT_FALSE(saved.error) << c.name << ": " << table::Describe(saved.error);
        EXPECT_EQ(saved.table.Cell(1, 1), "100-0001") << c.name;
        if (c.filter == ui::kSaveCsvCp932Filter && c.written.ends_with(".csv")) {
            EXPECT_EQ(saved.encoding, table::TextEncoding::Cp932);
        }
        EXPECT_FALSE(logic->Unsaved());
    }
    EXPECT_EQ(testsupport::ReadFile(input), "住所\r\n東京都千代田区千代田1-1\r\n");
    EXPECT_EQ(feedback.messages.back().text, ui::SaveOverTheListMessage("顧客.csv"));
}

TEST_F(ListLogicTest, AnEditedRowIsConvertedAgainAndClosingAsksUntilItIsSaved)
{
    EXPECT_TRUE(logic->CloseRequested());
    PasteAndWait("住所\n東京都千代田区千代田1-1\n夢幻郷1\n");
    EXPECT_EQ((*face.answers)[2].status, convert::Status::NotFound);

    ASSERT_TRUE(logic->EditCell(2, 0, "東京都千代田区丸の内1"));
    EXPECT_EQ(face.list->Cell(2, 0), "東京都千代田区丸の内1");
    EXPECT_EQ((*face.answers)[2].place.code, "1000005");
    EXPECT_EQ(face.changedRows, (std::vector<std::size_t>{2}));
    EXPECT_EQ(face.state, ui::RowConvertedAgainState(2, "町域・番地まで一致"));
    // A cell beyond the row's: the row grows, the row is answered as before.
    ASSERT_TRUE(logic->EditCell(1, 2, "メモ"));
    EXPECT_EQ(face.list->ColumnCount(), 3u);
    EXPECT_EQ(face.list->Cell(1, 0), "東京都千代田区千代田1-1");

    // Converted rows not saved: いいえ keeps the window.
    EXPECT_FALSE(logic->CloseRequested());
    ASSERT_EQ(feedback.questions.size(), 1u);
    EXPECT_EQ(feedback.questions[0].text, ui::kUnsavedQuestion);
    feedback.answerYes = true;
    EXPECT_TRUE(logic->CloseRequested());
}

TEST_F(ListLogicTest, ARefusedFileSaysWhyAndKeepsTheListShown)
{
    PasteAndWait("住所\n東京都千代田区千代田1-1\n");
    const std::shared_ptr<const table::Table> shown = face.list;
    const std::string path = folder.PathOf("empty.csv");
    testsupport::WriteFile(path, "");
    logic->OpenFile(path);
    face.RunPosted(*logic);
    const std::string why = table::Describe(table::ReadTableFile(path).error);
    ASSERT_EQ(feedback.messages.size(), 1u);
    EXPECT_EQ(feedback.messages[0].text, why);
    EXPECT_EQ(face.state, ui::ReadFailedState(why));
    EXPECT_EQ(face.list, shown);
    EXPECT_TRUE(face.controls.copyAndSave);
}

} // namespace
