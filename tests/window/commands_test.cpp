/*
 * Qt Test cases for the main window's commands: number and address search into List3, copying a
 * row to the clipboard, the furigana menu, maintenance-mode copying, how Enter picks a search, the
 * focus timer, the download link, the menus and rebuilding from the source file. Every slot runs
 * between init, which makes a fresh fixture with the SmallCountry data, and cleanup. A test
 * reshapes the data if needed and then calls Start to open the window. Fakes stand in for
 * feedback, clipboard, help, web page, chooser and trash, and eventPump.onPass runs test code
 * while a long command pumps events, so a test can watch or interfere in mid-search.
 */
#include "support/fakes.h"
#include "support/fixtures.h"
#include "support/gui_helpers.h"
#include "support/window_test.h"
#include "support/zip_files.h"
#include "window/list_box.h"
#include "window/main_window.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace testsupport;
using window::ListBox;
using window::MainWindow;
using Strings = std::vector<std::string>;

namespace {

// Every search listing ends with one of these rows; the count sits between full-width asterisks.
const std::string kSummaryTwo = "＊＊＊＊  2 件 見つかりました　＊＊＊＊";
const std::string kSummaryOne = "＊＊＊＊  1 件 見つかりました　＊＊＊＊";
const std::string kSummaryNone = "＊＊＊＊  0 件 見つかりました　＊＊＊＊";

// A search row as the list shows it: the row text fitted to 140 bytes, then the record number.
std::string SearchRowUtf8(const std::string& textUtf8, int record)
{
    const std::string bytes = Sjis(textUtf8);
    return textUtf8 + std::string(140 - bytes.size(), ' ') + std::to_string(record);
}

// One KEN_ALL.CSV line (code page 932) for a row.
std::string SourceLine(const Row& row)
{
    // Every line gets the same leading code and kana fields; only the postcode and the three names
    // come from the row, followed by six zero flags and CRLF.
    return Sjis("13101,\"100  \",\"" + row.code + "\",\"ﾄｳｷｮｳﾄ\",\"ﾁﾖﾀﾞｸ\",\"ﾁﾖﾀﾞ\",\"" + row.prefecture + "\",\"" +
                row.city + "\",\"" + row.town + "\",0,0,0,0,0,0\r\n");
}

} // namespace

// Each _data slot supplies the table read by QFETCH in the slot of the same name.
class CommandsTest : public WindowTest
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void numberSearchListsMatchingRowsThenTheSummary();
    void numberSearchRefusesWhatIsNotANumber_data();
    void numberSearchRefusesWhatIsNotANumber();
    void addressSearchFindsCityAndTownTextInRecordOrder();
    void searchStopsAtAThousandRows();
    void searchHoldsOtherCommandsOffAndDefersClosing();
    void clickingARowCopiesItsCode_data();
    void clickingARowCopiesItsCode();
    void copyRefusesRowsWithoutARecord();
    void townListShowsAndCopiesTheFuriganaOfARow();
    void maintenanceModeCopiesOnlyThroughTheCopyButton();
    void enterChoosesTheSearch_data();
    void enterChoosesTheSearch();
    void focusComesBackToTheInputBox();
    void linkShowsItsThreeLooksAndOpensOnlyWebAddresses();
    void menusShowHelpAndUpdateInformation();
    void rebuildShowsTheNewDataAndKeepsTheOldOnFailure();
    void rebuildWithoutSourceAsksForTheDownloadedFile();

private:
    ListBox* List3() { return List("List3"); }
    QLineEdit* Text1() { return Find<QLineEdit>("Text1"); }
    // Focus comes first so that Return reaches the input box the way a user's Enter would.
    void Type(const QString& text)
    {
        Text1()->setFocus();
        Text1()->setText(text);
        QTest::keyClick(Text1(), Qt::Key_Return);
    }
};

void CommandsTest::init()
{
    // Fresh comes before the data set is written. Tests needing other data overwrite it before
    // calling Start.
    Fresh();
    WriteDataSet(folder->Path(), SmallCountry());
}

void CommandsTest::cleanup()
{
    Done();
}

void CommandsTest::numberSearchListsMatchingRowsThenTheSummary()
{
    Start();
    QString shownWhileSearching;
    // Only the first pass is kept: the input box's text at the moment the search begins.
    eventPump.onPass = [&] {
        if (shownWhileSearching.isEmpty())
            shownWhileSearching = Text1()->text();
    };
    Text1()->setText(QStringLiteral("１００－"));
    Find<QPushButton>("Command2")->click();
    // The full-width "１００－" is searched as half-width digits with the dash dropped.
    QCOMPARE(shownWhileSearching, QStringLiteral("100"));
    // 1000001 and 1000005 are records 7 and 8 of SmallCountry; the input box is cleared
    // afterwards.
    QCOMPARE(Rows(List3()), (Strings{SearchRowUtf8("1000001  東京都　千代田区　千代田", 7),
                                     SearchRowUtf8("1000005  東京都　千代田区　丸の内", 8), kSummaryTwo}));
    QCOMPARE(Text1()->text(), QString());
    QVERIFY(window->ListHoldsSearchRows());
    QCOMPARE(feedback.beeps, 0);
    QCOMPARE(eventPump.busyCursors, eventPump.restoredCursors);
    // The longest row text has 21 characters: (21 - 4) * 240 twips.
    QCOMPARE(List3()->HorizontalExtent(), 17 * 240 / window->TwipsPerPixelX());
}

void CommandsTest::numberSearchRefusesWhatIsNotANumber_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("textAfter");
    QTest::addColumn<bool>("listChanged");
    // Every row beeps once and shows no message. Full-width digits are kept as half-width, "--" is
    // cleared, and text with a letter or a blank stays. Eight digits are a valid number that finds
    // nothing, so the list becomes the zero summary and the box is cleared.
    QTest::newRow("empty") << QString() << QString() << false;
    QTest::newRow("dashes only") << QStringLiteral("--") << QString() << false;
    QTest::newRow("a letter") << QStringLiteral("１２a") << QStringLiteral("12a") << false;
    QTest::newRow("a blank") << QStringLiteral("12 3") << QStringLiteral("12 3") << false;
    QTest::newRow("eight digits find nothing") << QStringLiteral("10000011") << QString() << true;
}

void CommandsTest::numberSearchRefusesWhatIsNotANumber()
{
    QFETCH(QString, typed);
    QFETCH(QString, textAfter);
    QFETCH(bool, listChanged);
    Start();
    const Strings before = Rows(List3());
    Text1()->setText(typed);
    Find<QPushButton>("Command2")->click();
    QCOMPARE(feedback.beeps, 1);
    QCOMPARE(Text1()->text(), textAfter);
    if (listChanged)
        QCOMPARE(Rows(List3()), Strings{kSummaryNone});
    else
        QCOMPARE(Rows(List3()), before);
    QVERIFY(feedback.messages.empty());
}

void CommandsTest::addressSearchFindsCityAndTownTextInRecordOrder()
{
    Start();
    // Blanks around the text are ignored. The matches come in record order, 1 to 3 and then 9,
    // across two prefectures.
    Text1()->setText(QStringLiteral("  中央区 "));
    Find<QPushButton>("Command4")->click();
    QCOMPARE(Rows(List3()),
             (Strings{SearchRowUtf8("0640941  北海道　札幌市中央区　旭ケ丘", 1),
                      SearchRowUtf8("0600041  北海道　札幌市中央区　大通東", 2),
                      SearchRowUtf8("0600042  北海道　札幌市中央区　大通西（１～１９丁目）", 3),
                      SearchRowUtf8("1040061  東京都　中央区　銀座", 9), "＊＊＊＊  4 件 見つかりました　＊＊＊＊"}));
    QCOMPARE(Text1()->text(), QString());

    Text1()->setText(QStringLiteral("東京都"));
    Find<QPushButton>("Command4")->click();
    QCOMPARE(Rows(List3()), Strings{kSummaryNone}); // the prefecture is not searched
    QCOMPARE(feedback.beeps, 0);

    const Strings before = Rows(List3());
    // Blanks alone beep and leave both the input box and the list as they were.
    Text1()->setText(QStringLiteral("   "));
    Find<QPushButton>("Command4")->click();
    QCOMPARE(feedback.beeps, 1);
    QCOMPARE(Text1()->text(), QStringLiteral("   "));
    QCOMPARE(Rows(List3()), before);
}

void CommandsTest::searchStopsAtAThousandRows()
{
    // 1001 rows, codes 1000000 to 1001000 and towns 町0 to 町1000, so both "1" and "町" match every
    // row.
    std::vector<Row> rows;
    for (int i = 0; i < 1001; ++i)
        rows.push_back({"東京都", "千代田区", "町" + std::to_string(i), std::to_string(1000000 + i)});
    WriteDataSet(folder->Path(), rows);
    Start();
    for (const char* command : {"Command2", "Command4"}) {
        feedback.messages.clear();
        Text1()->setText(QString::fromLatin1(command) == QStringLiteral("Command2") ? QStringLiteral("1")
                                                                                    : QStringLiteral("町"));
        Find<QPushButton>(command)->click();
        // Each search stops at 1000 rows plus the summary, and the summary says 1000 rather than
        // 1001.
        QCOMPARE(List3()->count(), 1001);
        QCOMPARE(List3()->item(1000)->text().toStdString(), std::string("＊＊＊＊  1000 件 見つかりました　＊＊＊＊"));
        QCOMPARE(feedback.messages.size(), size_t{1});
        QCOMPARE(feedback.messages[0].text, std::string("件数が多いので絞り込んで再度検索して下さい。"));
    }
}

void CommandsTest::searchHoldsOtherCommandsOffAndDefersClosing()
{
    Start();
    const Strings cities = Rows(Find<ListBox>("List2"));
    bool closed = false;
    // Runs while the search pumps events: a browse click, Copy and a close request, none of which
    // may act yet.
    eventPump.onPass = [&] {
        ClickRow(Find<ListBox>("List1"), 2);    // a browse would refill List2
        Find<QPushButton>("Command1")->click(); // Copy would touch the clipboard
        closed = closed || window->close();     // the close waits for the search
    };
    Text1()->setText(QStringLiteral("100"));
    Find<QPushButton>("Command2")->click();
    // close() returns false while the search runs.
    QVERIFY(!closed);
    QCOMPARE(Rows(Find<ListBox>("List2")), cities);
    QCOMPARE(clipboard.clears, 0);
    // Only the search result is left: 1000001, 1000005 and the summary.
    QCOMPARE(List3()->count(), 3);
    // The close that was held back happens once the search ends, so the test waits for it.
    QTRY_VERIFY(!window->isVisible());
}

void CommandsTest::clickingARowCopiesItsCode_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("searchFirst");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("copied");
    // Options are radio buttons clicked after Start. Without options a row copies as a code with
    // an ASCII hyphen. Option3 gives full width, Option5 drops the dash, and Option2 copies the
    // address. Option2, Option7 and Option10 together give the prefecture without blanks. Option2
    // alone on a browse row gives city and town with one blank.
    QTest::newRow("browse row, start-up options") << QStringList() << false << 0 << QStringLiteral("064-0941");
    QTest::newRow("last browse row of the city") << QStringList() << false << 2 << QStringLiteral("060-0042");
    QTest::newRow("search row") << QStringList() << true << 1 << QStringLiteral("100-0005");
    QTest::newRow("full width with dash")
        << QStringList{QStringLiteral("Option3")} << true << 0 << QStringLiteral("１００－０００１");
    QTest::newRow("no dash") << QStringList{QStringLiteral("Option5")} << true << 0 << QStringLiteral("1000001");
    QTest::newRow("address with prefecture, no blanks")
        << QStringList{QStringLiteral("Option2"), QStringLiteral("Option7"), QStringLiteral("Option10")} << true << 1
        << QStringLiteral("東京都千代田区丸の内");
    QTest::newRow("address, start-up address options")
        << QStringList{QStringLiteral("Option2")} << false << 1 << QStringLiteral("札幌市中央区 大通東");
}

void CommandsTest::clickingARowCopiesItsCode()
{
    QFETCH(QStringList, options);
    QFETCH(bool, searchFirst);
    QFETCH(int, row);
    QFETCH(QString, copied);
    Start();
    for (const QString& name : options)
        window->findChild<QRadioButton*>(name)->click();
    if (searchFirst) {
        Text1()->setText(QStringLiteral("100"));
        Find<QPushButton>("Command2")->click();
    }
    ClickRow(List3(), row);
    QVERIFY(clipboard.text.has_value());
    QCOMPARE(QString::fromStdString(*clipboard.text), copied);
    QVERIFY(feedback.messages.empty());

    // A second click on the same row copies again, with the options of that moment.
    clipboard = FakeClipboard();
    ClickRow(List3(), row);
    QCOMPARE(QString::fromStdString(clipboard.text.value_or("")), copied);
}

void CommandsTest::copyRefusesRowsWithoutARecord()
{
    Start();
    // Copy with no row chosen and a click on the summary row give the same message and never clear
    // the clipboard.
    Find<QPushButton>("Command1")->click(); // nothing chosen yet
    Text1()->setText(QStringLiteral("100"));
    Find<QPushButton>("Command2")->click();
    ClickRow(List3(), 2); // the summary row
    QCOMPARE(feedback.messages.size(), size_t{2});
    QCOMPARE(feedback.messages[0].text, std::string("コピーするデータを選択して下さい"));
    QCOMPARE(feedback.messages[1].text, std::string("コピーするデータを選択して下さい"));
    QCOMPARE(clipboard.clears, 0);

    // The data was rebuilt smaller under the open window: the row's record is gone.
    WriteDataSet(folder->Path(), {SmallCountry()[0]});
    ClickRow(List3(), 1);
    QCOMPARE(feedback.messages.size(), size_t{3});
    QVERIFY(feedback.messages[2].text.find("ubinno.dat") != std::string::npos);
    QCOMPARE(clipboard.clears, 0);
}

// Kana finds 六本木; the row's tooltip shows its furigana, and the context menu opened on it
// copies it without choosing the row (a pick copies the code).
void CommandsTest::townListShowsAndCopiesTheFuriganaOfARow()
{
    // The two rows carry half-width kana, which the search matches from typed hiragana.
    WriteDataSet(folder->Path(), {{"東京都", "港区", "芝公園", "1050011", "ﾄｳｷｮｳﾄ", "ﾐﾅﾄｸ", "ｼﾊﾞｺｳｴﾝ"},
                                  {"東京都", "港区", "六本木", "1060032", "ﾄｳｷｮｳﾄ", "ﾐﾅﾄｸ", "ﾛｯﾎﾟﾝｷﾞ"}});
    Start();
    Type(QStringLiteral("ろっぽんぎ"));
    // 六本木 is record 2 of this data.
    QCOMPARE(Rows(List3()), (Strings{SearchRowUtf8("1060032  東京都　港区　六本木", 2), kSummaryOne}));
    const QString furigana = QStringLiteral("トウキョウト ミナトク ロッポンギ");
    // The tooltip ends with the kana as full-width katakana, one blank between the parts.
    QVERIFY2(List3()->RowToolTip(0).endsWith(furigana), qPrintable(List3()->RowToolTip(0)));

    const QPoint row = List3()->visualItemRect(List3()->item(0)).center();
    // A right click does not choose the row, which would copy its code.
    QTest::mouseClick(List3()->viewport(), Qt::RightButton, Qt::NoModifier, row);
    QCOMPARE(List3()->SelectedRow(), -1);
    QStringList captions;
    // The context menu runs its own event loop, so this zero-delay timer fires while the menu is
    // open. It records the captions, triggers the second action and closes the menu. With no popup
    // open, captions stay empty and the compare fails.
    QTimer::singleShot(0, this, [&captions] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr)
            return;
        for (QAction* action : menu->actions())
            captions << action->text();
        menu->actions().at(1)->trigger();
        menu->close();
    });
    // sendEvent delivers synchronously, so the menu has come and gone when it returns.
    QContextMenuEvent asked(QContextMenuEvent::Mouse, row, List3()->viewport()->mapToGlobal(row));
    QApplication::sendEvent(List3()->viewport(), &asked);
    QCOMPARE(captions, (QStringList{QStringLiteral("コピー(&C)"), QStringLiteral("フリガナをコピー(&F)")}));
    QCOMPARE(QString::fromStdString(clipboard.text.value_or("")), furigana);
    QCOMPARE(List3()->SelectedRow(), -1);
    QVERIFY(feedback.messages.empty());
}

void CommandsTest::maintenanceModeCopiesOnlyThroughTheCopyButton()
{
    // Start(true) opens in maintenance mode. After Option1, a row click copies nothing, and only
    // Command1 copies.
    Start(true);
    Find<QRadioButton>("Option1")->click();
    ClickRow(List3(), 1);
    QVERIFY(!clipboard.text.has_value());
    Find<QPushButton>("Command1")->click();
    QCOMPARE(clipboard.text.value_or(""), std::string("060-0041"));
}

void CommandsTest::enterChoosesTheSearch_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("searched"); // Text1 while the search runs
    QTest::addColumn<int>("found");        // rows before the summary; -1 when no search ran
    QTest::addColumn<int>("beeps");
    // A hyphen after three digits, or a long vowel mark or a blank in its place, leads to a number
    // search with dashes removed. With the hyphen third ("10-0001") the text is searched as an
    // address unchanged. In address text, long vowel marks and full-width hyphens are dropped. A
    // leading 〒 and surrounding blanks are removed. Dashes alone beep and run nothing, and empty
    // text does nothing.
    QTest::newRow("code with hyphen") << QStringLiteral("100-0001") << QStringLiteral("1000001") << 1 << 0;
    QTest::newRow("full width with long vowel mark")
        << QStringLiteral("１００ー０００１") << QStringLiteral("1000001") << 1 << 0;
    QTest::newRow("hyphen third: address search") << QStringLiteral("10-0001") << QStringLiteral("10-0001") << 0 << 0;
    QTest::newRow("several hyphens") << QStringLiteral("100-00-01") << QStringLiteral("1000001") << 1 << 0;
    QTest::newRow("long vowel fourth, full-width hyphen later")
        << QStringLiteral("千代田ー丸の内－") << QStringLiteral("千代田丸の内") << 0 << 0;
    QTest::newRow("four hyphens: number search of nothing") << QStringLiteral("----") << QString() << -1 << 1;
    QTest::newRow("empty: nothing") << QString() << QString() << -1 << 0;
    QTest::newRow("town name") << QStringLiteral("芝公園") << QStringLiteral("芝公園") << 1 << 0;
    QTest::newRow("pasted with 〒") << QStringLiteral("〒100-0001") << QStringLiteral("1000001") << 1 << 0;
    QTest::newRow("pasted full width with 〒")
        << QStringLiteral("〒１００－０００５") << QStringLiteral("1000005") << 1 << 0;
    QTest::newRow("a blank for the dash") << QStringLiteral("100 0001") << QStringLiteral("1000001") << 1 << 0;
    QTest::newRow("blanks around") << QStringLiteral(" 105-0011　") << QStringLiteral("1050011") << 1 << 0;
}

void CommandsTest::enterChoosesTheSearch()
{
    QFETCH(QString, typed);
    QFETCH(QString, searched);
    QFETCH(int, found);
    QFETCH(int, beeps);
    Start();
    const Strings before = Rows(List3());
    QString during;
    bool ran = false;
    // during holds Text1 at the first pass; ran shows that a search pumped events at all.
    eventPump.onPass = [&] {
        if (!ran)
            during = Text1()->text();
        ran = true;
    };
    Type(typed);
    QCOMPARE(feedback.beeps, beeps);
    // When no search ran, the list must be exactly what it was.
    if (found < 0) {
        QVERIFY(!ran);
        QCOMPARE(Rows(List3()), before);
        return;
    }
    QVERIFY(ran);
    QCOMPARE(during, searched);
    QCOMPARE(List3()->count(), found + 1);
    QCOMPARE(Text1()->text(), QString());
}

void CommandsTest::focusComesBackToTheInputBox()
{
    Start();
    // The timer is idle until focus leaves the input box.
    auto* timer = window->findChild<QTimer*>(QStringLiteral("Timer1"));
    QVERIFY(!timer->isActive());
    QTest::keyClicks(Text1(), QStringLiteral("12"));
    Text1()->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(Text1()->hasFocus());
    // Moving focus to List1 starts a 500 ms timer that brings focus back, stops itself and keeps
    // the typed text.
    Find<ListBox>("List1")->setFocus(Qt::MouseFocusReason);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 500);
    QTRY_VERIFY_WITH_TIMEOUT(Text1()->hasFocus(), 2000);
    QVERIFY(!timer->isActive());
    QCOMPARE(Text1()->text(), QStringLiteral("12")); // typing goes on where it was
}

void CommandsTest::linkShowsItsThreeLooksAndOpensOnlyWebAddresses()
{
    Start();
    auto* label = Find<QLabel>("Label3");
    auto* shape = window->findChild<QWidget*>(QStringLiteral("Shape1"));
    // The address does not fit the label: its middle gives way, the host and the page show, and
    // the whole address is the tooltip.
    const QString address = QString::fromLatin1(ui::kDefaultDownloadPageAddress);
    // The whole address is the tooltip. The shown text keeps its start and end, and fits the
    // label's width.
    QCOMPARE(label->toolTip(), address);
    QVERIFY(label->text().startsWith(QStringLiteral("https://www.post.")));
    QVERIFY(label->text().endsWith(QStringLiteral("kogaki-zip.html")));
    QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width());
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    // While a button is held, Shape1 shows the pressed look; the release hides it again.
    QTest::mousePress(label, Qt::LeftButton, Qt::NoModifier, label->rect().center());
    QVERIFY(shape->isVisibleTo(window.get()));
    QTest::mouseRelease(label, Qt::LeftButton, Qt::NoModifier, label->rect().center());
    QVERIFY(!shape->isVisibleTo(window.get()));
    // Releasing also sets the outer height to 6050 twips and opens the page once.
    QCOMPARE(window->OuterSizeTwips().height(), 6050);
    QCOMPARE(webPage.opened, std::vector<std::string>{ui::kDefaultDownloadPageAddress});
    // The height change resizes the window, which gives the link its normal look back.
    QTRY_COMPARE(label->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    // The frame height is 6050 twips rounded to pixels: at 15 twips per pixel, (6050 + 7) / 15 =
    // 403.
    QTRY_COMPARE(window->frameGeometry().height(), (6050 + window->TwipsPerPixelX() / 2) / window->TwipsPerPixelX());

    // Any button held on the link gives the pressed look; only the left button opens the page.
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        QTest::mousePress(label, button, Qt::NoModifier, label->rect().center());
        QVERIFY(shape->isVisibleTo(window.get()));
        QTest::mouseRelease(label, button, Qt::NoModifier, label->rect().center());
        QVERIFY(!shape->isVisibleTo(window.get()));
    }
    QCOMPARE(webPage.opened.size(), size_t{1});

    // Pressed and released without a change of size, the link keeps the dark red of a visit.
    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, label->rect().center());
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(64, 0, 0));

    // Reopened with a local file address as the link: nothing is opened, and a message names the
    // address.
    Fresh();
    WriteDataSet(folder->Path(), SmallCountry());
    Start(false, "file:///etc/passwd");
    QTest::mouseClick(Find<QLabel>("Label3"), Qt::LeftButton, Qt::NoModifier, Find<QLabel>("Label3")->rect().center());
    QVERIFY(webPage.opened.empty());
    QCOMPARE(feedback.messages.size(), size_t{1});
    QVERIFY(feedback.messages[0].text.find("file:///etc/passwd") != std::string::npos);
}

void CommandsTest::menusShowHelpAndUpdateInformation()
{
    Start();
    // Triggering mnuSpc shows no message, and the window stays open.
    Find<QAction>("mnuSpc")->trigger();
    QVERIFY(feedback.messages.empty());
    QVERIFY(window->isVisible());

    // Help is looked for in the data folder. When the help fake reports Missing, a message names
    // the file.
    Find<QAction>("mnuHelpSearch")->trigger();
    QCOMPARE(help.shown, std::vector<std::string>{folder->PathOf("TOVANE.HLP")});
    QVERIFY(feedback.messages.empty());
    help.result = platform::HelpResult::Missing;
    Find<QAction>("mnuHelpSearch")->trigger();
    QCOMPARE(feedback.messages.size(), size_t{1});
    QVERIFY(feedback.messages[0].text.find("TOVANE.HLP") != std::string::npos);

    // The caption ends with the data folder, trailing slash removed. The counts 3, 6 and 10 are
    // those of SmallCountry.
    Find<QAction>("mnuHelpJyoho")->trigger();
    QCOMPARE(feedback.messages.size(), size_t{2});
    const Message& box = feedback.messages[1];
    std::string shownFolder = folder->Path();
    if (shownFolder.back() == '/')
        shownFolder.pop_back();
    QCOMPARE(box.caption, "更新情報 － " + shownFolder);
    QVERIFY(box.plain);
    QVERIFY(box.text.find("都道府県データ数＝3\n市郡町村データ数＝6\n全郵便番号データ＝10\n\nトヴァネ（Ver2.6）\n") !=
            std::string::npos);
}

void CommandsTest::rebuildShowsTheNewDataAndKeepsTheOldOnFailure()
{
    // Two valid rows, written later with a line that is not a row, so the first rebuild must fail.
    std::string source;
    for (const Row& row :
         std::vector<Row>{{"沖縄県", "那覇市", "泉崎", "9000021"}, {"沖縄県", "那覇市", "松尾", "9000014"}})
        source += SourceLine(row);
    WriteFile(folder->PathOf("KEN_ALL.CSV"), source + "this line is not a row\r\n");
    Start(true);
    const std::string oldPostcodes = ReadFile(folder->PathOf("ubinno.dat"));
    const Strings oldTowns = Rows(List3());
    // Clicks a prefecture while the rebuild pumps events; the failed rebuild still leaves List3 as
    // it was.
    eventPump.onPass = [&] { ClickRow(Find<ListBox>("List1"), 2); };

    Find<QPushButton>("Command3")->click();
    // The failure message names the source file, and ubinno.dat keeps its old bytes.
    QCOMPARE(feedback.messages.size(), size_t{1});
    QVERIFY(feedback.messages[0].text.find("KEN_ALL.CSV") != std::string::npos);
    QVERIFY(ReadFile(folder->PathOf("ubinno.dat")) == oldPostcodes);
    QCOMPARE(Rows(List3()), oldTowns);

    // With only valid rows the rebuild succeeds. List1 shows the single prefecture, already
    // selected.
    WriteFile(folder->PathOf("KEN_ALL.CSV"), source);
    Find<QPushButton>("Command3")->click();
    QCOMPARE(feedback.messages.size(), size_t{2});
    QVERIFY(feedback.messages[1].text.find("全郵便番号データ＝2") != std::string::npos);
    QCOMPARE(Rows(Find<ListBox>("List1")), Strings{"沖縄県  "});
    QCOMPARE(Find<ListBox>("List1")->SelectedRow(), 0);
    // Towns appear in source order (9000021 before 9000014), not sorted by code.
    QCOMPARE(Rows(List3()), (Strings{"9000021  那覇市　泉崎", "9000014  那覇市　松尾"}));
    QVERIFY(Find<QPushButton>("Command3")->isEnabled());
    QCOMPARE(window->RecordCounts().postcodeCount, 2);
    QCOMPARE(trash.trashed.size(), size_t{4});
}

// Neither KEN_ALL.CSV nor ken_all.zip in the data folder: the user picks the downloaded file.
void CommandsTest::rebuildWithoutSourceAsksForTheDownloadedFile()
{
    Start(true);
    const std::string oldPostcodes = ReadFile(folder->PathOf("ubinno.dat"));
    const Strings oldPrefectures = Rows(Find<ListBox>("List1"));

    // The chooser's answer starts empty, which acts as a cancel. The chooser is asked once, its
    // filter offers zip and csv, and nothing is changed or trashed.
    Find<QPushButton>("Command3")->click(); // cancelled
    QCOMPARE(fileChooser.asked.size(), size_t{1});
    QVERIFY(fileChooser.asked[0].second.find("*.zip") != std::string::npos);
    QVERIFY(fileChooser.asked[0].second.find("*.csv") != std::string::npos);
    QVERIFY(feedback.messages.empty());
    QVERIFY(ReadFile(folder->PathOf("ubinno.dat")) == oldPostcodes);
    QVERIFY(trash.trashed.empty());

    const TempFolder downloads;
    // A chosen path that does not exist gives a message naming it and keeps the data.
    fileChooser.answer = {downloads.PathOf("gone.zip")};
    Find<QPushButton>("Command3")->click();
    QCOMPARE(feedback.messages.size(), size_t{1});
    QVERIFY(feedback.messages[0].text.find(fileChooser.answer[0]) != std::string::npos);
    QVERIFY(ReadFile(folder->PathOf("ubinno.dat")) == oldPostcodes);
    QCOMPARE(Rows(Find<ListBox>("List1")), oldPrefectures);

    fileChooser.answer = {downloads.PathOf("ken_all.zip")};
    WriteFile(fileChooser.answer[0], ZipBytes({{"KEN_ALL.CSV", SourceLine({"沖縄県", "那覇市", "泉崎", "9000021"})}}));
    // The chooser is asked again on this third click, and the zip rebuilds the data.
    Find<QPushButton>("Command3")->click();
    QCOMPARE(fileChooser.asked.size(), size_t{3});
    QCOMPARE(feedback.messages.size(), size_t{2});
    QCOMPARE(Rows(Find<ListBox>("List1")), Strings{"沖縄県  "});
    QCOMPARE(Rows(List3()), Strings{"9000021  那覇市　泉崎"});
    QVERIFY(FileExists(fileChooser.answer[0])); // read in place, left where the user keeps it
    // No extracted source file is left behind in the data folder.
    QVERIFY(!FileExists(folder->PathOf("KEN_ALL.CSV")));
}

QTEST_MAIN(CommandsTest)
#include "commands_test.moc"
