/*
 * Drives MainLogic through FakeFace, a window without a toolkit that keeps each of its three lists
 * as rows of CP932 bytes and passes every change of pick back to the logic's PrefecturePicked,
 * CityPicked or TownClicked, as a list box would. Start reads the settings file from a temporary
 * program folder the way the program does, seeds the face's copy form from it, builds the logic
 * over the fakes, and runs StartUp then FirstShown. The tests then search, pick, use the town
 * menu, close and shut down, and check the rows, the clipboard, the feedback given and the
 * settings file written.
 */
#include "ui/main_logic.h"

#include "lookup/copy.h"
#include "rebuild/source_text.h"
#include "support/fakes.h"
#include "support/fixtures.h"
#include "support/temp_folder.h"
#include "text/codec.h"
#include "ui/changes_list.h"
#include "ui/messages.h"
#include "ui/settings_file.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// A window as a face draws it, without a toolkit: the lists as rows, the picks the user made,
// and what the logic asked for.
class FakeFace final : public ui::MainFace
{
public:
    // Clearing also drops the pick: -1 is the face's value for no row chosen.
    void ClearList(ui::List list) override
    {
        Of(list).rows.clear();
        Of(list).selected = -1;
    }
    // Only the CP932 bytes are kept; the second view of the row is ignored, and Rows decodes the
    // bytes back to UTF-8.
    void AddRow(ui::List list, std::string_view cp932, std::string_view) override { Of(list).rows.emplace_back(cp932); }
    int RowCount(ui::List list) const override { return static_cast<int>(Of(list).rows.size()); }
    // A row outside the list reads as an empty string rather than failing.
    std::string RowBytes(ui::List list, int row) const override
    {
        const auto& rows = Of(list).rows;
        return row >= 0 && row < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(row)] : std::string();
    }
    int SelectedRow(ui::List list) const override { return Of(list).selected; }
    // As a list box does: a changed pick is reported as the user's click.
    void SelectRow(ui::List list, int row) override
    {
        if (Of(list).selected == row)
            return;
        Of(list).selected = row;
        Click(list);
    }
    void SetScrollWidth(ui::List list, int pixels) override { Of(list).scrollWidth = pixels; }
    void ShowLastRowAtTop(ui::List) override { ++scrolledToEnd; }
    std::u16string InputText() const override { return input; }
    void SetInputText(const std::u16string& text) override { input = text; }
    void FocusInput() override { ++inputFocused; }
    lookup::CopyOptions CopyForm() const override { return form; }
    void ShowCopyForm(const lookup::CopyOptions& shown) override { form = shown; }
    void EnableRebuildButton(bool enabled) override { rebuildButton = enabled; }
    // With nothing kept the window takes kStartPlace, which the first test checks after a start
    // from fresh data.
    void PlaceAtStart(const std::optional<ui::WindowPlace>& kept) override { place = kept.value_or(kStartPlace); }
    std::optional<ui::WindowPlace> CurrentPlace() const override { return place; }
    int TwipsPerPixel() const override { return 15; }
    void CloseSoon() override { ++closes; }
    void ShowChanges(const ui::ChangeList& changes) override { shownChanges.push_back(changes); }

    // The user picks a row.
    void Pick(ui::List list, int row)
    {
        Of(list).selected = row;
        Click(list);
    }
    // The rows as UTF-8, blanks at their ends cut.
    Strings Rows(ui::List list) const
    {
        Strings rows;
        for (const std::string& row : Of(list).rows) {
            std::string text = text::ToUtf8(row);
            while (!text.empty() && text.back() == ' ')
                text.pop_back();
            rows.push_back(text);
        }
        return rows;
    }

    static constexpr ui::WindowPlace kStartPlace{0, 0, 392, 406};
    // Click calls through this pointer, so it must be set before the logic first selects a row;
    // Start sets it before StartUp.
    ui::MainLogic* logic = nullptr;
    std::u16string input;
    lookup::CopyOptions form;
    std::optional<ui::WindowPlace> place;
    bool rebuildButton = false;
    int inputFocused = 0;
    int scrolledToEnd = 0;
    int closes = 0;
    std::vector<ui::ChangeList> shownChanges;

private:
    struct ListState
    {
        std::vector<std::string> rows;
        int selected = -1;
        int scrollWidth = 0;
    };
    // The List value indexes the three lists; any value other than Prefectures or Cities is
    // treated as the towns list by Click.
    ListState& Of(ui::List list) { return lists[static_cast<std::size_t>(list)]; }
    const ListState& Of(ui::List list) const { return lists[static_cast<std::size_t>(list)]; }
    void Click(ui::List list)
    {
        if (list == ui::List::Prefectures)
            logic->PrefecturePicked();
        else if (list == ui::List::Cities)
            logic->CityPicked();
        else
            logic->TownClicked();
    }
    std::array<ListState, 3> lists;
};

class MainLogicTest : public testing::Test
{
protected:
    // The settings are applied only when the file could be read, so a missing or refused file
    // leaves the launch defaults.
    void Start(bool maintenance = false)
    {
        ui::LaunchOptions options;
        options.programFolder = folder.Path();
        options.maintenanceMode = maintenance;
        if (const ui::SettingsFileResult settings = ui::ReadSettingsFile(ui::SettingsFilePath(options)); settings.ok)
            ui::ApplySettingsFile(settings.text, options, maintenance);
        // CopyForm returns this field, so the logic reads back the copy form the settings kept
        // rather than a default.
        face.form = options.kept.copyForm;
        logic = std::make_unique<ui::MainLogic>(
            options, ui::Services{feedback, clipboard, help, trash, webPage, eventPump, fileChooser}, face);
        // Set before StartUp and FirstShown, because those select rows and each selection clicks
        // into the logic.
        face.logic = logic.get();
        logic->StartUp();
        logic->FirstShown();
    }

    testsupport::TempFolder folder;
    testsupport::FakeFeedback feedback;
    testsupport::FakeClipboard clipboard;
    testsupport::FakeHelp help;
    testsupport::FakeTrash trash;
    testsupport::FakeWebPage webPage;
    testsupport::FakeEventPump eventPump;
    testsupport::FakeFileChooser fileChooser;
    FakeFace face;
    std::unique_ptr<ui::MainLogic> logic;
};

// Start-up lists the prefectures and restores the positions kept in the data; the picks browse
// on; a click on a town copies it in the copy form, except in maintenance mode, which starts
// with the address and the rebuild button.
TEST_F(MainLogicTest, StartsUpBrowsesAndCopies)
{
    // The data set is written with the positions 2 and 1 kept, and they come back as the chosen
    // prefecture and city rows below.
    testsupport::WriteDataSet(folder.Path(), testsupport::SmallCountry(), 2, 1);
    Start();
    EXPECT_EQ(face.Rows(ui::List::Prefectures), (Strings{"北海道", "青森県", "東京都"}));
    EXPECT_EQ(face.SelectedRow(ui::List::Prefectures), 2);
    EXPECT_EQ(face.SelectedRow(ui::List::Cities), 1);
    EXPECT_EQ(face.Rows(ui::List::Towns), Strings{"1040061  中央区　銀座"});
    EXPECT_FALSE(face.rebuildButton);
    EXPECT_EQ(face.place, FakeFace::kStartPlace);
    EXPECT_TRUE(feedback.messages.empty());

    face.Pick(ui::List::Prefectures, 0);
    EXPECT_EQ(face.Rows(ui::List::Cities), (Strings{"札幌市中央区", "函館市"}));
    face.Pick(ui::List::Cities, 1);
    EXPECT_EQ(face.Rows(ui::List::Towns), (Strings{"0400044  函館市　青柳町", "0400075  函館市　旭町"}));
    face.Pick(ui::List::Towns, 1);
    // In the default form a click on a town copies its code with a hyphen.
    EXPECT_EQ(clipboard.text, "040-0075");

    // ShutDown keeps the current positions, so the fresh face and clipboard of the second start
    // see the cities of the prefecture picked above.
    logic->ShutDown();
    // Replacing the face resets its logic pointer to null; Start sets it again before any click.
    face = FakeFace();
    clipboard = testsupport::FakeClipboard();
    Start(true);
    EXPECT_TRUE(face.rebuildButton);
    EXPECT_TRUE(face.form.copyAddress);
    EXPECT_EQ(face.Rows(ui::List::Cities), (Strings{"札幌市中央区", "函館市"})) << "the positions kept at the close";
    face.Pick(ui::List::Towns, 0);
    // clipboard.text stays empty: in maintenance mode a town click copies nothing.
    EXPECT_FALSE(clipboard.text) << "maintenance mode copies through コピー alone";
    logic->Copy();
    EXPECT_EQ(clipboard.text, "函館市 青柳町");
}

// The box is read once and routed: the search fills the town list and its summary, the box is
// emptied, and a number that is not there beeps; what is no number beeps at once.
TEST_F(MainLogicTest, SearchesWhatTheBoxAsksFor)
{
    testsupport::WriteDataSet(folder.Path(), testsupport::SmallCountry());
    Start();
    // Full-width digits and dash are taken as a number; two towns match, plus the summary row,
    // making three rows.
    face.input = u"１００－０００";
    logic->Search(lookup::SearchAsked::Enter);
    EXPECT_EQ(face.Rows(ui::List::Towns).size(), 3u);
    EXPECT_EQ(face.Rows(ui::List::Towns).back(), "＊＊＊＊  2 件 見つかりました　＊＊＊＊");
    EXPECT_TRUE(logic->ListHoldsSearchRows());
    EXPECT_EQ(face.input, u"");
    EXPECT_EQ(face.scrolledToEnd, 1);
    EXPECT_EQ(feedback.beeps, 0);
    // Every busy cursor the search showed was restored.
    EXPECT_EQ(eventPump.busyCursors, eventPump.restoredCursors);

    face.input = u"999";
    logic->Search(lookup::SearchAsked::NumberButton);
    EXPECT_EQ(face.Rows(ui::List::Towns), Strings{"＊＊＊＊  0 件 見つかりました　＊＊＊＊"});
    EXPECT_EQ(feedback.beeps, 1);

    // Text that is no number beeps at once, puts the focus back in the box and leaves the text as
    // typed, unlike a number search, which empties the box.
    face.input = u"千代田1";
    logic->Search(lookup::SearchAsked::NumberButton);
    EXPECT_EQ(feedback.beeps, 2);
    EXPECT_EQ(face.inputFocused, 1);
    EXPECT_EQ(face.input, u"千代田1") << "left for the user to mend";

    face.input = u"銀座";
    logic->Search(lookup::SearchAsked::Enter);
    // A search row names the prefecture as well, unlike a browse row, which starts with the city.
    EXPECT_TRUE(face.Rows(ui::List::Towns).front().starts_with("1040061  東京都　中央区　銀座  "))
        << face.Rows(ui::List::Towns).front();
}

// A close asked for while a command runs waits for its end; the close keeps only what changed.
TEST_F(MainLogicTest, CloseWaitsForTheCommandAndKeepsWhatChanged)
{
    testsupport::WriteDataSet(folder.Path(), testsupport::SmallCountry());
    testsupport::WriteFile(folder.PathOf("tovane.ini"), "# mine\ncodeDigits=half\n");
    Start();
    bool closedAtOnce = true;
    // onPass runs on each pass of the event pump during the search; the close asked for on the
    // first pass is refused, and the logic calls CloseSoon once the search has ended.
    eventPump.onPass = [&] {
        if (eventPump.passes == 1)
            closedAtOnce = logic->CloseRequested();
    };
    face.input = u"100";
    logic->Search(lookup::SearchAsked::Enter);
    EXPECT_FALSE(closedAtOnce);
    EXPECT_EQ(face.closes, 1) << "once the search had ended";
    EXPECT_TRUE(logic->CloseRequested());

    // Only the copy form changed, so only its codeDigits line is rewritten and the comment line
    // survives.
    face.form.fullWidth = true;
    logic->ShutDown();
    // A second ShutDown writes nothing more and does not quit help again, as the single quit
    // shows.
    logic->ShutDown();
    EXPECT_EQ(testsupport::ReadFile(folder.PathOf("tovane.ini")), "# mine\ncodeDigits=full\n");
    EXPECT_EQ(help.quits.size(), 1u);
}

// 更新情報 offers the last update's changes where henko.dat holds any.
TEST_F(MainLogicTest, UpdateInformationOffersTheLastChanges)
{
    // The source text is put in the program folder; starting in maintenance mode over it gives one
    // message, because no built data exists yet.
    testsupport::WriteFile(folder.PathOf("KEN_ALL.CSV"),
                           buildtest::SourceText({{"東京都", "千代田区", "千代田", "1000001"}}));
    Start(true);
    ASSERT_EQ(feedback.messages.size(), 1u) << "no data yet";
    // Building from the source folder adds a second message.
    logic->UpdateFromDataFolder();
    ASSERT_EQ(feedback.messages.size(), 2u);
    logic->ShowUpdateInformation();
    ASSERT_EQ(feedback.messages.size(), 3u);
    EXPECT_TRUE(feedback.messages[2].plain);
    // After a first build there is nothing to offer, so no button goes with the message.
    EXPECT_EQ(feedback.messages[2].offer, "") << "a first build changed nothing";

    testsupport::WriteFile(folder.PathOf("KEN_ALL.CSV"),
                           buildtest::SourceText({{"東京都", "千代田区", "大手町", "1000004"}}));
    // With takeOffer set the fake accepts each offered button, so the update's own offer shows the
    // changes once.
    feedback.takeOffer = true;
    logic->UpdateFromDataFolder();
    ASSERT_EQ(face.shownChanges.size(), 1u);
    // The logic started up again over the rebuilt data, whose only town is the new one.
    EXPECT_EQ(face.Rows(ui::List::Towns), Strings{"1000004  千代田区　大手町"}) << "started up over the new data";
    logic->ShowUpdateInformation();
    EXPECT_EQ(feedback.messages.back().offer, std::string(ui::kShowChangesButton));
    EXPECT_TRUE(feedback.messages.back().plain);
    ASSERT_EQ(face.shownChanges.size(), 2u);
    // The second showing, from 更新情報, lists two rows of changes.
    EXPECT_EQ(face.shownChanges[1].rows.size(), 2u);
}

// Kana finds a town by its sound; each row's tooltip and the menu's フリガナをコピー give the
// furigana of the row the menu opened on, leaving the chosen row and its copy alone; a row without
// one says why.
TEST_F(MainLogicTest, TownsAreFoundAndCopiedByTheirReadings)
{
    // The readings are given in half-width kana; the furigana comes back in full-width katakana
    // with a space between prefecture, city and town.
    testsupport::WriteDataSet(folder.Path(), {{"東京都", "港区", "芝公園", "1050011", "ﾄｳｷｮｳﾄ", "ﾐﾅﾄｸ", "ｼﾊﾞｺｳｴﾝ"},
                                              {"東京都", "港区", "六本木", "1060032", "ﾄｳｷｮｳﾄ", "ﾐﾅﾄｸ", "ﾛｯﾎﾟﾝｷﾞ"}});
    Start();
    EXPECT_EQ(logic->TownRowFurigana(1), "トウキョウト ミナトク ロッポンギ") << "a browse row";

    face.input = u"ろっぽんぎ";
    logic->Search(lookup::SearchAsked::Enter);
    const Strings rows = face.Rows(ui::List::Towns);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[0].starts_with("1060032  東京都　港区　六本木")) << rows[0];
    EXPECT_EQ(logic->TownRowFurigana(0), "トウキョウト ミナトク ロッポンギ");
    // The summary row has no furigana.
    EXPECT_EQ(logic->TownRowFurigana(1), "") << "the summary row";

    logic->TownMenuChosen(ui::TownMenuItem::CopyFurigana, 0);
    EXPECT_EQ(clipboard.text, "トウキョウト ミナトク ロッポンギ");
    // The menu acts on its own row without choosing it, so no pick's copy happens.
    EXPECT_EQ(face.SelectedRow(ui::List::Towns), -1) << "the menu's row is not chosen (a pick copies)";
    logic->TownMenuChosen(ui::TownMenuItem::Copy, 0);
    EXPECT_EQ(clipboard.text, "106-0032");

    logic->TownMenuChosen(ui::TownMenuItem::CopyFurigana, 1);
    // The summary row and -1 with no row chosen both give kChooseRowMessage and leave the
    // clipboard as it was.
    logic->TownMenuChosen(ui::TownMenuItem::CopyFurigana, -1);
    EXPECT_EQ(feedback.messages.size(), 2u);
    for (const auto& message : feedback.messages)
        EXPECT_EQ(message.text, lookup::kChooseRowMessage) << "the summary row, and no row chosen";
    EXPECT_EQ(clipboard.text, "106-0032");

    // Data built before there were readings.
    std::filesystem::remove(folder.PathOf("yomi.dat"));
    std::filesystem::remove(folder.PathOf("cityyomi.dat"));
    logic->ShutDown();
    face = FakeFace();
    clipboard = testsupport::FakeClipboard();
    Start();
    EXPECT_EQ(logic->TownRowFurigana(1), "");
    face.Pick(ui::List::Towns, 1);
    // Row -1 falls back to the chosen town, so the answer is kNoFuriganaMessage rather than
    // kChooseRowMessage.
    logic->TownMenuChosen(ui::TownMenuItem::CopyFurigana, -1);
    EXPECT_EQ(feedback.messages.back().text, lookup::kNoFuriganaMessage);
    EXPECT_EQ(clipboard.text, "106-0032") << "the pick's copy stays";
}

} // namespace
