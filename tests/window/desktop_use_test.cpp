/*
 * Drives the main window through a live Qt event loop the way a desktop user would, and checks
 * what ends up in its lists, in the fake clipboard and feedback, and in the data folder. Before
 * each slot, init gives it a fresh fixture with the small data set; a slot then opens the window
 * with Start and acts through QTest clicks and keys or direct widget calls. Each data-driven slot
 * pairs a _data method, which declares named columns and rows, with a body that fetches them by
 * the same names, so a renamed column must change in both. cleanup runs after every slot and tears
 * the window down.
 */
#include "support/fakes.h"
#include "support/fixtures.h"
#include "support/gui_helpers.h"
#include "support/window_test.h"
#include "ui/twips.h"
#include "window/list_box.h"
#include "window/list_window.h"
#include "window/main_window.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMetaMethod>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdio>

using namespace testsupport;
using window::ListBox;
using Strings = std::vector<std::string>;

// The window as people use it all day: moved and resized, minimised, driven by keyboard and
// clipboard, searched and browsed in turn.
class DesktopUseTest : public WindowTest
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void placeAndSizeStayAsTheUserLeftThem_data();
    void placeAndSizeStayAsTheUserLeftThem();
    void everyMenuIsInSightAtTheStartSize();
    void focusComesBackOnlyFromTheWindowsOwnControls_data();
    void focusComesBackOnlyFromTheWindowsOwnControls();
    void clickingTheChosenRowAfterASearchBrowsesAgain_data();
    void clickingTheChosenRowAfterASearchBrowsesAgain();
    void browsingAfterASearchListsAndCopiesBrowseRows();
    void pastedTextLosesLineBreaksAndTabs_data();
    void pastedTextLosesLineBreaksAndTabs();
    void ctrlCInTheTownListCopiesAsCopyDoes();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void searchEndsWithTheFocusInTheBoxAndTheListAtItsEnd();
    void shutDownRunsOnceOnLogoutAndClose();
    void wholeAddressIsReadWhenNoRowHoldsIt_data();
    void wholeAddressIsReadWhenNoRowHoldsIt();
    void newSetFromAnotherProcessStartsTheWindowAgain_data();
    void newSetFromAnotherProcessStartsTheWindowAgain();
    void listsGivenAtStartOpenInTheListWindow();

private:
    ListBox* List3() { return List("List3"); }
    QLineEdit* Text1() { return Find<QLineEdit>("Text1"); }
    // Uses the window's own X ratio, so expected sizes follow the screen the test runs on rather
    // than a fixed pixel count.
    int Pixels(int twips) { return ui::TwipsToPixels(twips, window->TwipsPerPixelX()); }
};

void DesktopUseTest::init()
{
    // Fresh comes before the write, so each slot starts from an empty folder holding only the
    // small set. Slots that need other data overwrite it later.
    Fresh();
    WriteDataSet(folder->Path(), SmallCountry());
}

void DesktopUseTest::cleanup()
{
    Done();
}

void DesktopUseTest::placeAndSizeStayAsTheUserLeftThem_data()
{
    // Any action other than link or minimise falls through to the hide-and-show branch below.
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("linkHeight");
    QTest::newRow("a click on the link sets the height alone") << QStringLiteral("link") << true;
    QTest::newRow("minimised and restored") << QStringLiteral("minimise") << false;
    QTest::newRow("hidden and shown again") << QStringLiteral("hide") << false;
}

void DesktopUseTest::placeAndSizeStayAsTheUserLeftThem()
{
    QFETCH(QString, action);
    QFETCH(bool, linkHeight);
    Start();
    // Waits for the start placement before moving, so a placement still in flight cannot land
    // after the user's move and spoil the baseline.
    QTRY_COMPARE(window->frameGeometry().topLeft(), QPoint(0, 0));
    window->move(40, 30);
    window->resize(500, 440);
    QTRY_COMPARE(window->geometry().size(), QSize(500, 440));
    // The baseline is taken only after the resize has settled, so whatever the window manager
    // adjusted is part of what must stay.
    const QPoint place = window->pos();
    const QRect client = window->geometry();
    if (action == QStringLiteral("link")) {
        auto* label = Find<QLabel>("Label3");
        QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, label->rect().center());
    } else if (action == QStringLiteral("minimise")) {
        window->showMinimized();
        QTest::qWait(50);
        window->showNormal();
    } else {
        window->hide();
        window->show();
    }
    QTest::qWait(50); // a placement would arrive through the event loop
    QCOMPARE(window->pos(), place);
    QCOMPARE(window->width(), 500);
    // After the link click, only the frame height may change, to the converted twips value.
    // Position and width must still be what the user left.
    if (linkHeight)
        QCOMPARE(window->frameGeometry().height(), Pixels(6050));
    else
        QCOMPARE(window->geometry(), client);

    // StartUp alone puts the window back at the top left in its start size.
    window->StartUp();
    QTRY_COMPARE(window->frameGeometry().topLeft(), QPoint(0, 0));
    // The start size is given in twips and converted with the same ratio as above.
    QCOMPARE(window->frameGeometry().size(), QSize(Pixels(5880), Pixels(6100)));
}

void DesktopUseTest::everyMenuIsInSightAtTheStartSize()
{
    Start();
    QMenuBar* bar = window->menuBar();
    // Menu geometry is measured only once the start width is reached. Measured earlier, it would
    // reflect a layout that is still pending.
    QTRY_COMPARE(window->frameGeometry().width(), Pixels(5880));
    const QRect exitItem = bar->actionGeometry(Find<QAction>("mnufileExit"));
    const QRect helpItem = bar->actionGeometry(Find<QMenu>("mnuHelp")->menuAction());
    for (const QRect& item : {exitItem, helpItem}) {
        QVERIFY(!item.isEmpty());
        // Both the last File item and Help must have a real rectangle lying wholly inside the bar.
        QVERIFY(bar->rect().contains(item));
    }
    // ヘルプ stands apart at the right end; nothing hides behind the overflow button.
    QVERIFY(helpItem.left() > exitItem.right());
    // Help must end within one of its own widths of the bar's right edge, so it is right-aligned
    // and does not simply follow the other menus.
    QVERIFY(bar->rect().right() - helpItem.right() < helpItem.width());
    auto* overflow = bar->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
    // The extension button is looked up by the object name Qt gives it. No button at all counts
    // the same as a hidden one.
    QVERIFY(overflow == nullptr || !overflow->isVisible());
    // The spacer still does nothing when chosen.
    Find<QAction>("mnuSpc")->trigger();
    // Triggering the spacer must produce no feedback message.
    QVERIFY(feedback.messages.empty());
}

void DesktopUseTest::focusComesBackOnlyFromTheWindowsOwnControls_data()
{
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("timerRuns");
    QTest::newRow("a list of the window") << QStringLiteral("list") << true;
    QTest::newRow("the menu bar (Alt, F10)") << QStringLiteral("menubar") << false;
    QTest::newRow("an open menu") << QStringLiteral("menu") << false;
    QTest::newRow("another window") << QStringLiteral("window") << false;
}

void DesktopUseTest::focusComesBackOnlyFromTheWindowsOwnControls()
{
    QFETCH(QString, to);
    QFETCH(bool, timerRuns);
    Start();
    auto* timer = window->findChild<QTimer*>(QStringLiteral("Timer1"));
    Text1()->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(Text1()->hasFocus());
    // A separate top-level widget that only the window case shows. It is destroyed when the slot
    // returns.
    QWidget other;
    auto* helpMenu = Find<QMenu>("mnuHelp");
    // Each branch moves focus away with the focus reason its real source would give.
    if (to == QStringLiteral("list")) {
        List("List1")->setFocus(Qt::MouseFocusReason);
    } else if (to == QStringLiteral("menubar")) {
        window->menuBar()->setFocus(Qt::MenuBarFocusReason);
    } else if (to == QStringLiteral("menu")) {
        helpMenu->popup(window->mapToGlobal(QPoint(10, 10)));
        QTRY_VERIFY(helpMenu->isVisible());
        helpMenu->setFocus(Qt::PopupFocusReason);
    } else {
        other.show();
        QApplication::setActiveWindow(&other);
        other.setFocus(Qt::ActiveWindowFocusReason);
    }
    // Waits until the box has lost focus, so the timer is read after the focus-out has been
    // handled.
    QTRY_VERIFY(!Text1()->hasFocus());
    // Timer1 is expected to be active only when the focus moved to one of the window's lists.
    QCOMPARE(timer->isActive(), timerRuns);
    // Closes the help menu in every row, even where it was never opened, so no popup carries into
    // the next slot.
    helpMenu->close();
}

void DesktopUseTest::clickingTheChosenRowAfterASearchBrowsesAgain_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<Strings>("towns");
    QTest::newRow("the chosen prefecture") << QStringLiteral("List1")
                                           << Strings{"0640941  札幌市中央区　旭ケ丘", "0600041  札幌市中央区　大通東",
                                                      "0600042  札幌市中央区　大通西（１～１９丁目）"};
    QTest::newRow("the chosen city") << QStringLiteral("List2")
                                     << Strings{"0400044  函館市　青柳町", "0400075  函館市　旭町"};
}

void DesktopUseTest::clickingTheChosenRowAfterASearchBrowsesAgain()
{
    QFETCH(QString, list);
    QFETCH(Strings, towns);
    Start();
    // Choosing the second city first gives the two data rows different expected towns, depending
    // on which list's current row is clicked.
    ClickRow(List("List2"), 1);
    Text1()->setText(QStringLiteral("100"));
    Find<QPushButton>("Command2")->click();
    // The number search replaces List3's contents with search rows.
    QVERIFY(window->ListHoldsSearchRows());
    ListBox* chosen = List(list.toLatin1().constData());
    // Clicks the row that is already selected. That alone must bring List3 back to browse rows.
    ClickRow(chosen, chosen->SelectedRow());
    QVERIFY(!window->ListHoldsSearchRows());
    QCOMPARE(Rows(List3()), towns);
    QVERIFY(feedback.messages.empty());
}

void DesktopUseTest::browsingAfterASearchListsAndCopiesBrowseRows()
{
    Start();
    Text1()->setText(QStringLiteral("区"));
    Find<QPushButton>("Command4")->click();
    QVERIFY(window->ListHoldsSearchRows());
    // A prefecture click made while search rows are shown.
    ClickRow(List("List1"), 2);
    // 千代田区: 4 characters at 240 twips; the longest town row, 17 characters.
    QCOMPARE(List("List2")->HorizontalExtent(), 4 * 240 / window->TwipsPerPixelX());
    // At 15 twips per pixel, for example, the town extent is (13 × 240 + 70) / 15 = 3190 / 15 =
    // 212 with integer division, and the city extent is 960 / 15 = 64.
    QCOMPARE(List3()->HorizontalExtent(), ((17 - 4) * 240 + 70) / window->TwipsPerPixelX());
    ClickRow(List("List2"), 1);
    // The city click must leave search mode and list only that city's towns.
    QVERIFY(!window->ListHoldsSearchRows());
    QCOMPARE(Rows(List3()), Strings{"1040061  中央区　銀座"});
    ClickRow(List3(), 0);
    // A town row click copies its code with a hyphen after the third digit, so 1040061 becomes
    // 104-0061.
    QCOMPARE(clipboard.text.value_or(""), std::string("104-0061"));
    QVERIFY(feedback.messages.empty());
}

void DesktopUseTest::pastedTextLosesLineBreaksAndTabs_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("held");
    QTest::addColumn<Strings>("firstRowAfterEnter");
    QTest::newRow("a line from a text file")
        << QStringLiteral("千代田\n") << QStringLiteral("千代田") << Strings{"1000001  東京都　千代田区　千代田"};
    QTest::newRow("a code from a spreadsheet cell")
        << QStringLiteral("100-0001\r\n") << QStringLiteral("100-0001") << Strings{"1000001  東京都　千代田区　千代田"};
    // Line breaks and the tab are removed even from inside the text, not only from its end.
    QTest::newRow("two lines and a tab") << QStringLiteral("丸の\r\n内\t") << QStringLiteral("丸の内")
                                         << Strings{"1000005  東京都　千代田区　丸の内"};
}

void DesktopUseTest::pastedTextLosesLineBreaksAndTabs()
{
    QFETCH(QString, pasted);
    QFETCH(QString, held);
    QFETCH(Strings, firstRowAfterEnter);
    Start();
    QApplication::clipboard()->setText(pasted);
    Text1()->setFocus();
    Text1()->paste();
    QCOMPARE(Text1()->text(), held);
    // Return in the box runs a search without any button being pressed.
    QTest::keyClick(Text1(), Qt::Key_Return);
    // At least one found row and the summary row must be there.
    QVERIFY(List3()->count() >= 2);
    const std::string first = Rows(List3())[0];
    // Only the start of the first row is compared against the expected row.
    QCOMPARE(first.substr(0, firstRowAfterEnter[0].size()), firstRowAfterEnter[0]);
}

void DesktopUseTest::ctrlCInTheTownListCopiesAsCopyDoes()
{
    Start();
    ClickRow(List3(), 2);
    QCOMPARE(clipboard.text.value_or(""), std::string("060-0042"));
    // Clearing the clipboard here means the second check can only pass if Ctrl+C copied again.
    clipboard.text.reset();
    List3()->setFocus();
    QTest::keyClick(List3(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard.text.value_or(""), std::string("060-0042"));
}

void DesktopUseTest::enterPressesTheFocusedButton_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("コピー") << QStringLiteral("Command1");
    QTest::newRow("番号検索") << QStringLiteral("Command2");
    QTest::newRow("住所検索") << QStringLiteral("Command4");
    QTest::newRow("郵便番号ファイル更新") << QStringLiteral("Command3");
}

void DesktopUseTest::enterPressesTheFocusedButton()
{
    QFETCH(QString, button);
    Start(true);
    // A selected town row gives the copy button something to copy.
    List3()->SetSelectedRow(0);
    // With 105, the number search expects one hit and the address search none, as the summary rows
    // below show.
    Text1()->setText(QStringLiteral("105"));
    auto* pressed = Find<QPushButton>(button.toLatin1().constData());
    pressed->setFocus();
    QTRY_VERIFY(pressed->hasFocus());
    QTest::keyClick(pressed, Qt::Key_Return);
    if (button == QStringLiteral("Command1")) {
        // The copy button copies the address text, with a plain space between city and town,
        // rather than the code.
        QCOMPARE(clipboard.text.value_or(""), std::string("札幌市中央区 旭ケ丘"));
    } else if (button == QStringLiteral("Command3")) {
        // No source beside the data: the rebuild asks for the downloaded file.
        QCOMPARE(fileChooser.asked.size(), size_t{1});
    } else {
        QVERIFY(window->ListHoldsSearchRows());
        QCOMPARE(Rows(List3()).back(),
                 std::string(button == QStringLiteral("Command2") ? "＊＊＊＊  1 件 見つかりました　＊＊＊＊"
                                                                  : "＊＊＊＊  0 件 見つかりました　＊＊＊＊"));
    }
}

void DesktopUseTest::searchEndsWithTheFocusInTheBoxAndTheListAtItsEnd()
{
    // Forty towns in one city: more rows than List3 shows at once.
    std::vector<Row> rows;
    for (int i = 0; i < 40; ++i)
        rows.push_back({"東京都", "千代田区", "町" + std::to_string(i), "10000" + std::to_string(10 + i)});
    WriteDataSet(folder->Path(), rows);
    Start();
    auto* timer = window->findChild<QTimer*>(QStringLiteral("Timer1"));
    Text1()->setFocus();
    QTRY_VERIFY(Text1()->hasFocus());
    QTest::keyClicks(Text1(), QStringLiteral("100"));
    QTest::keyClick(Text1(), Qt::Key_Return);
    // Forty towns plus the summary row.
    QCOMPARE(List3()->count(), 41);
    QVERIFY(Text1()->hasFocus());
    // The timer stays off because the focus ends in the box.
    QVERIFY(!timer->isActive());
    QScrollBar* scroll = List3()->verticalScrollBar();
    // A maximum above zero proves the rows overflow the view; a value equal to the maximum means
    // the view was scrolled to the end.
    QVERIFY(scroll->maximum() > 0);
    QCOMPARE(scroll->value(), scroll->maximum());
}

void DesktopUseTest::shutDownRunsOnceOnLogoutAndClose()
{
    Start();
    ClickRow(List("List1"), 2);
    // A logout ends the event loop with aboutToQuit; the window's close may follow.
    QMetaMethod::fromSignal(&QCoreApplication::aboutToQuit).invoke(qApp, Qt::DirectConnection);
    QCOMPARE(help.quits.size(), size_t{1});
    // The shutdown saved the prefecture chosen by the click at index 2.
    QCOMPARE(ReadRecords<store::SettingsRecord>(folder->PathOf("fuken.dat")).back().savedPrefectureIndex, 2);
    ClickRow(List("List1"), 1);
    QVERIFY(window->close());
    // One quit and an unchanged saved index after the new click show that close did not run the
    // shutdown a second time.
    QCOMPARE(help.quits.size(), size_t{1});
    QCOMPARE(ReadRecords<store::SettingsRecord>(folder->PathOf("fuken.dat")).back().savedPrefectureIndex, 2);
}

void DesktopUseTest::wholeAddressIsReadWhenNoRowHoldsIt_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Strings>("rows"); // each row's start, the summary whole
    QTest::addColumn<std::string>("copied");
    QTest::newRow("a whole address") << QStringLiteral("東京都千代田区丸の内１－２－３")
                                     << Strings{"1000005  東京都　千代田区　丸の内",
                                                "＊＊＊＊  1 件 住所として読み取って見つかりました　＊＊＊＊"}
                                     << std::string("100-0005");
    QTest::newRow("city and town without the prefecture")
        << QStringLiteral("港区芝公園4-2-8")
        << Strings{"1050011  東京都　港区　芝公園", "＊＊＊＊  1 件 住所として読み取って見つかりました　＊＊＊＊"}
        << std::string("105-0011");
    QTest::newRow("a town name: rows contain it, nothing else is read")
        << QStringLiteral("丸の内")
        << Strings{"1000005  東京都　千代田区　丸の内", "＊＊＊＊  1 件 見つかりました　＊＊＊＊"}
        << std::string("100-0005");
    // An empty expected copy marks the row where nothing is found, so nothing is clicked.
    QTest::newRow("neither") << QStringLiteral("夢幻郷1-2") << Strings{"＊＊＊＊  0 件 見つかりました　＊＊＊＊"}
                             << std::string();
}

// The address search lists the rows that contain the text; when none does, the text is read as
// a whole address and the records it belongs to are listed as search rows, which copy as any.
void DesktopUseTest::wholeAddressIsReadWhenNoRowHoldsIt()
{
    QFETCH(QString, typed);
    QFETCH(Strings, rows);
    QFETCH(std::string, copied);
    Start();
    Text1()->setText(typed);
    QTest::keyClick(Text1(), Qt::Key_Return);
    const Strings listed = Rows(List3());
    QCOMPARE(listed.size(), rows.size());
    // Every row but the last is checked by its start; the summary row must match whole.
    for (std::size_t i = 0; i + 1 < rows.size(); ++i)
        QCOMPARE(listed[i].substr(0, rows[i].size()), rows[i]);
    QCOMPARE(listed.back(), rows.back());
    QVERIFY(window->ListHoldsSearchRows());
    QVERIFY(feedback.messages.empty());
    if (copied.empty())
        return;
    ClickRow(List3(), 0);
    QCOMPARE(clipboard.text.value_or(""), copied);
    ClickRow(List3(), List3()->count() - 1); // the summary row names no record
    // Clicking the summary row gives exactly one message.
    QCOMPARE(feedback.messages.size(), size_t{1});
}

void DesktopUseTest::newSetFromAnotherProcessStartsTheWindowAgain_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<Strings>("list3");
    // The towns are expected in the order they are written to the new set.
    const Strings firstTowns{"9000021  那覇市　泉崎", "9000014  那覇市　松尾"};
    QTest::newRow("a click on a prefecture") << QStringLiteral("browse") << firstTowns;
    QTest::newRow("a copy") << QStringLiteral("copy") << firstTowns;
    QTest::newRow("a search goes on over the new set")
        << QStringLiteral("search")
        << Strings{"9000014  沖縄県　那覇市　松尾", "＊＊＊＊  1 件 見つかりました　＊＊＊＊"};
}

// Another window or tovane-cli rebuilt the data folder: the four files are a new set, and the
// open window's lists belong to the old one. Its next command starts it up again, as after its
// own rebuild, instead of reading the new files through the old lists.
void DesktopUseTest::newSetFromAnotherProcessStartsTheWindowAgain()
{
    QFETCH(QString, command);
    QFETCH(Strings, list3);
    Start();
    // Gives the window a chosen position in the old set before the files are swapped.
    ClickRow(List("List1"), 2);
    TempFolder elsewhere;
    WriteDataSet(elsewhere.Path(), {{"沖縄県", "那覇市", "泉崎", "9000021"}, {"沖縄県", "那覇市", "松尾", "9000014"}});
    // Each file of the new set is renamed over the open folder's file, so the folder changes
    // without anything being written in place. A return of 0 means the rename succeeded.
    for (const char* name : {"fuken.dat", "city.dat", "ubinno.dat", "ubinind.dat"})
        QCOMPARE(std::rename(elsewhere.PathOf(name).c_str(), folder->PathOf(name).c_str()), 0);

    if (command == QStringLiteral("browse")) {
        ClickRow(List("List1"), 1);
    } else if (command == QStringLiteral("copy")) {
        ClickRow(List3(), 0);
        // The copy command does not copy from the old lists.
        QVERIFY(!clipboard.text.has_value());
    } else {
        Text1()->setText(QStringLiteral("9000014"));
        Find<QPushButton>("Command2")->click();
    }
    // After the restart, List1 holds only the new set's single prefecture.
    QCOMPARE(Rows(List("List1")), Strings{"沖縄県  "});
    QCOMPARE(Rows(List3()).size(), list3.size());
    QCOMPARE(Rows(List3())[0].substr(0, list3[0].size()), list3[0]);
    QVERIFY(feedback.messages.empty());

    // The new set's own positions stay: the old lists' rows mean nothing in it.
    const std::string fuken = ReadFile(folder->PathOf("fuken.dat"));
    QVERIFY(window->close());
    QVERIFY(feedback.messages.empty());
    // Only after browse and copy must close leave fuken.dat byte for byte as the new set wrote it.
    if (command != QStringLiteral("search"))
        QVERIFY(ReadFile(folder->PathOf("fuken.dat")) == fuken);
}

// `tovane list.csv` (the desktop's "Open with"): the list opens in 一括変換 once the window is up;
// of several files, the first, and a message names the others.
void DesktopUseTest::listsGivenAtStartOpenInTheListWindow()
{
    WriteDataSet(folder->Path(), SmallCountry());
    const TempFolder lists;
    WriteFile(lists.PathOf("顧客.csv"), "住所\n東京都中央区銀座\n");
    // The -- makes the following argument count as a file even though it starts with a dash, and
    // the message names it.
    ui::LaunchOptions options =
        ui::ParseCommandLine({lists.PathOf("顧客.csv"), "--", lists.PathOf("-other.tsv")}, folder->Path());
    // Built by hand rather than through Start, so that the parsed options reach the window.
    window = std::make_unique<window::MainWindow>(
        options, ui::Services{feedback, clipboard, help, trash, webPage, eventPump, fileChooser});
    window->StartUp();
    window->show();
    QTRY_VERIFY(window->ListWindowShown() != nullptr);
    window::ListWindow* list = window->ListWindowShown();
    // Allows up to 20 seconds for the list to finish loading, with two model rows.
    QTRY_VERIFY_WITH_TIMEOUT(!list->Busy() && list->Model().rowCount() == 2, 20000);
    // Row 1, column 1 must hold the code found for the address.
    QTRY_COMPARE_WITH_TIMEOUT(list->Model().index(1, 1).data().toString(), QStringLiteral("104-0061"), 20000);
    QCOMPARE(feedback.messages.size(), size_t{1});
    QVERIFY2(feedback.messages[0].text.find("-other.tsv」は開いていません") != std::string::npos,
             feedback.messages[0].text.c_str());
}

// Generates main, which creates the QApplication and runs the private slots in declaration order.
QTEST_MAIN(DesktopUseTest)
#include "desktop_use_test.moc"
