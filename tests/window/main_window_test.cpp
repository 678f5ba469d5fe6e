/*
 * Drives the main window through QtTest against small data sets written into a temporary folder,
 * checking how it restores and stores the prefecture and city positions, fills its three lists,
 * reports damaged or missing files, and lays out its frames and controls. Each test writes its
 * files first, then builds and starts the window through the WindowTest helpers, then acts on it
 * by clicking rows, buttons or menu actions. Assertions read the lists, the widgets found by
 * object name, the files left on disk, and the fakes that collect reported messages and help
 * calls. QtTest runs init before and cleanup after every test slot, so no window or folder state
 * carries over between tests.
 */
#include "window/main_window.h"

#include "support/fakes.h"
#include "support/fixtures.h"
#include "support/gui_helpers.h"
#include "support/permissions.h"
#include "support/window_test.h"
#include "window/list_box.h"

#include <QAction>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <sys/stat.h>

using namespace testsupport;
using window::ListBox;
using Strings = std::vector<std::string>;
using window::MainWindow;

// Data-driven slots pair with a _data slot of the same stem, whose rows QtTest feeds one at a time
// through QFETCH.
class MainWindowTest : public WindowTest
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startUpRestoresTheRememberedPositions_data();
    void startUpRestoresTheRememberedPositions();
    void startUpFillsEachListOnceWhileItsClicksAreSilenced();
    void clicksBrowsePrefecturesAndCities();
    void secondStartUpListsEachPrefectureOnce();
    void maintenanceModeDecidesFrameAndRebuildButton_data();
    void maintenanceModeDecidesFrameAndRebuildButton();
    void closingStoresThePositionsInTheLastRecord_data();
    void closingStoresThePositionsInTheLastRecord();
    void freshFolderOpensWithOneMessageAndCreatesNothing();
    void damagedLinkIsReportedOnceAndOnlyExistingRowsAreListed();
    void fileMissingUnderTheOpenWindowIsReportedAndTheWindowStaysUsable();
    void readOnlyDataIsReportedAtCloseAndTheWindowStillCloses();
    void windowIsPlacedAtTheTopLeftInItsTwipsSize();
    void optionButtonsSwapTheFormatFrames();
    void tabOrderAndListFont();

private:
    store::SettingsRecord StoredPositions();
};

void MainWindowTest::init()
{
    Fresh();
}

void MainWindowTest::cleanup()
{
    Done();
}

// Reads the whole of fuken.dat as settings records and keeps only the last one, since the
// positions sit in the record that follows the prefectures.
store::SettingsRecord MainWindowTest::StoredPositions()
{
    const auto records = ReadRecords<store::SettingsRecord>(folder->PathOf("fuken.dat"));
    // A missing or empty file gives a default record, so the callers' comparisons fail instead of
    // reading past the end.
    return records.empty() ? store::SettingsRecord{} : records.back();
}

// Saved positions that point at no row, whether negative, too large, or naming a city the
// prefecture lacks, must all fall back to the first prefecture and its first city. A city index of
// -1 keeps the prefecture but leaves List2 unselected while List3 still shows that prefecture's
// first towns.
void MainWindowTest::startUpRestoresTheRememberedPositions_data()
{
    QTest::addColumn<int>("savedPrefecture");
    QTest::addColumn<int>("savedCity");
    QTest::addColumn<int>("prefectureRow");
    QTest::addColumn<int>("cityRow");
    QTest::addColumn<QString>("firstTown");

    QTest::newRow("after a rebuild") << 0 << 0 << 0 << 0 << QStringLiteral("0640941  札幌市中央区　旭ケ丘");
    QTest::newRow("third prefecture, second city") << 2 << 1 << 2 << 1 << QStringLiteral("1040061  中央区　銀座");
    QTest::newRow("no city chosen lists the first")
        << 2 << -1 << 2 << -1 << QStringLiteral("1000001  千代田区　千代田");
    QTest::newRow("no city chosen, first prefecture")
        << 0 << -1 << 0 << -1 << QStringLiteral("0640941  札幌市中央区　旭ケ丘");
    QTest::newRow("prefecture gone") << 7 << 0 << 0 << 0 << QStringLiteral("0640941  札幌市中央区　旭ケ丘");
    // Prefecture 1 has a single city, so city 3 is out of range, and the whole position resets to
    // 0 and 0, not just the city.
    QTest::newRow("city gone") << 1 << 3 << 0 << 0 << QStringLiteral("0640941  札幌市中央区　旭ケ丘");
    QTest::newRow("negative prefecture") << -1 << 0 << 0 << 0 << QStringLiteral("0640941  札幌市中央区　旭ケ丘");
    QTest::newRow("huge positions") << INT32_MAX << INT32_MAX << 0 << 0
                                    << QStringLiteral("0640941  札幌市中央区　旭ケ丘");
}

void MainWindowTest::startUpRestoresTheRememberedPositions()
{
    QFETCH(int, savedPrefecture);
    QFETCH(int, savedCity);
    QFETCH(int, prefectureRow);
    QFETCH(int, cityRow);
    QFETCH(QString, firstTown);
    WriteDataSet(folder->Path(), SmallCountry(), savedPrefecture, savedCity);
    Start();
    QCOMPARE(List("List1")->SelectedRow(), prefectureRow);
    QCOMPARE(List("List2")->SelectedRow(), cityRow);
    QVERIFY(List("List3")->count() > 0);
    QCOMPARE(List("List3")->item(0)->text(), firstTown);
    // After start-up List3 must hold browse rows, not search results.
    QVERIFY(!window->ListHoldsSearchRows());
    QVERIFY(feedback.messages.empty());
}

void MainWindowTest::startUpFillsEachListOnceWhileItsClicksAreSilenced()
{
    WriteDataSet(folder->Path(), SmallCountry(), 2, 1);
    Make();
    // The spies are attached after Make and before StartUp, so they count only the fills StartUp
    // itself causes; one reset each means that selecting the saved rows did not trigger a second
    // fill through the click handlers.
    QSignalSpy list2Fills(List("List2")->model(), &QAbstractItemModel::modelReset);
    QSignalSpy list3Fills(List("List3")->model(), &QAbstractItemModel::modelReset);
    window->StartUp();
    QCOMPARE(list2Fills.count(), 1);
    QCOMPARE(list3Fills.count(), 1);
    QCOMPARE(Rows(List("List3")), Strings{"1040061  中央区　銀座"});
}

void MainWindowTest::clicksBrowsePrefecturesAndCities()
{
    WriteDataSet(folder->Path(), SmallCountry());
    Start();
    ClickRow(List("List1"), 1);
    QCOMPARE(Rows(List("List2")), Strings{"青森市"});
    QCOMPARE(List("List2")->SelectedRow(), -1);
    QCOMPARE(Rows(List("List3")), Strings{"0300000  青森市　以下に掲載がない場合"});

    ClickRow(List("List1"), 2);
    QCOMPARE(Rows(List("List2")), (Strings{"千代田区", "中央区", "港区"}));
    QCOMPARE(Rows(List("List3")), (Strings{"1000001  千代田区　千代田", "1000005  千代田区　丸の内"}));
    ClickRow(List("List2"), 2);
    QCOMPARE(Rows(List("List3")), Strings{"1050011  港区　芝公園"});
    // Choosing the third city of the third prefecture must leave the browse state's first postcode
    // at 10.
    QCOMPARE(window->Browse().firstPostcode, 10);
    QVERIFY(feedback.messages.empty());
}

void MainWindowTest::secondStartUpListsEachPrefectureOnce()
{
    WriteDataSet(folder->Path(), SmallCountry(), 1, 0);
    Start();
    // A second StartUp on a running window must replace List1's rows rather than append, so three
    // prefectures still give three rows, and the saved selection of 1 survives.
    window->StartUp();
    QCOMPARE(Rows(List("List1")), (Strings{"北海道  ", "青森県  ", "東京都  "}));
    QCOMPARE(List("List1")->SelectedRow(), 1);
}

void MainWindowTest::maintenanceModeDecidesFrameAndRebuildButton_data()
{
    QTest::addColumn<bool>("maintenance");
    QTest::newRow("off") << false;
    QTest::newRow("on") << true;
}

void MainWindowTest::maintenanceModeDecidesFrameAndRebuildButton()
{
    QFETCH(bool, maintenance);
    WriteDataSet(folder->Path(), SmallCountry());
    Start(maintenance);
    QCOMPARE(Find<QGroupBox>("Frame5")->isVisible(), maintenance);
    QCOMPARE(Find<QGroupBox>("Frame2")->isVisible(), !maintenance);
    QCOMPARE(Find<QRadioButton>("Option2")->isChecked(), maintenance);
    QCOMPARE(Find<QPushButton>("Command3")->isEnabled(), maintenance);
    // Both format frames share one geometry so the option buttons can swap them in place.
    QCOMPARE(Find<QGroupBox>("Frame5")->geometry(), Find<QGroupBox>("Frame2")->geometry());
    window->StartUp();
    // Running StartUp again must not change whether the rebuild button is enabled.
    QCOMPARE(Find<QPushButton>("Command3")->isEnabled(), maintenance);
}

void MainWindowTest::closingStoresThePositionsInTheLastRecord_data()
{
    QTest::addColumn<bool>("throughMenu");
    QTest::addColumn<bool>("chooseCity");
    QTest::newRow("close box, city chosen") << false << true;
    QTest::newRow("exit menu, no city chosen") << true << false;
}

void MainWindowTest::closingStoresThePositionsInTheLastRecord()
{
    QFETCH(bool, throughMenu);
    QFETCH(bool, chooseCity);
    WriteDataSet(folder->Path(), SmallCountry());
    // The snapshot is taken before the window starts, so the comparison covers everything the
    // session and its close write.
    const std::string before = ReadFile(folder->PathOf("fuken.dat"));
    Start();
    ClickRow(List("List1"), 2);
    if (chooseCity)
        ClickRow(List("List2"), 2);
    if (throughMenu)
        Find<QAction>("mnufileExit")->trigger();
    else
        QVERIFY(window->close());
    QVERIFY(!window->isVisible());
    const store::SettingsRecord stored = StoredPositions();
    QCOMPARE(stored.savedPrefectureIndex, 2);
    QCOMPARE(stored.savedCityIndex, chooseCity ? 2 : -1);
    const std::string after = ReadFile(folder->PathOf("fuken.dat"));
    QCOMPARE(after.size(), before.size()); // 3 prefectures: record 4 holds the positions, nothing is added
    // A ten-byte slice starting at byte 54 must come through the close unchanged.
    QCOMPARE(after.substr(54, 10), before.substr(54, 10));
    // Closing must record exactly one help quit, for the help file in the data folder, whichever
    // way the window was closed.
    QCOMPARE(help.quits, std::vector<std::string>{folder->PathOf("TOVANE.HLP")});
}

void MainWindowTest::freshFolderOpensWithOneMessageAndCreatesNothing()
{
    // With no data files present, start-up must report exactly one message naming KEN_ALL.CSV and
    // leave every list empty.
    Start();
    QCOMPARE(feedback.messages.size(), size_t{1});
    QVERIFY(feedback.messages[0].text.find("KEN_ALL.CSV") != std::string::npos);
    QCOMPARE(List("List1")->count(), 0);
    QCOMPARE(List("List2")->count(), 0);
    QCOMPARE(List("List3")->count(), 0);
    QVERIFY(window->close());
    // An empty listing means closing created no file in the folder, not even the settings, and the
    // second count shows that closing added no message.
    QCOMPARE(ListFolder(folder->Path()), std::string());
    QCOMPARE(feedback.messages.size(), size_t{1});
}

void MainWindowTest::damagedLinkIsReportedOnceAndOnlyExistingRowsAreListed()
{
    WriteDataSet(folder->Path(), SmallCountry(), 0, 0);
    // 北海道 now claims cities 1 .. 1,000,000; the city file holds 6.
    std::vector<store::PrefectureRecord> prefectures =
        ReadRecords<store::PrefectureRecord>(folder->PathOf("fuken.dat"));
    // The first prefecture now claims far more cities than the city file holds; the window must
    // report city.dat once and list only the 6 cities that exist.
    prefectures[0].lastCity = 1000000;
    WriteRecords(folder->PathOf("fuken.dat"), prefectures);
    Start();
    QCOMPARE(feedback.messages.size(), size_t{1});
    QVERIFY(feedback.messages[0].text.find("city.dat") != std::string::npos);
    QCOMPARE(List("List2")->count(), 6);
    ClickRow(List("List2"), 5);
    QCOMPARE(Rows(List("List3")), Strings{"1050011  港区　芝公園"});
    // Reaching the last real city adds no second message.
    QCOMPARE(feedback.messages.size(), size_t{1});
}

void MainWindowTest::fileMissingUnderTheOpenWindowIsReportedAndTheWindowStaysUsable()
{
    WriteDataSet(folder->Path(), SmallCountry());
    Start();
    const std::string cities = ReadFile(folder->PathOf("city.dat"));
    // The file disappears while the window is open, so the failure shows up only on the next
    // click.
    std::remove(folder->PathOf("city.dat").c_str());
    ClickRow(List("List1"), 1);
    QCOMPARE(feedback.messages.size(), size_t{1});
    QVERIFY(feedback.messages[0].text.find("city.dat") != std::string::npos);
    // Once the file is back, the same window must load cities again without reporting anything
    // further.
    WriteFile(folder->PathOf("city.dat"), cities);
    ClickRow(List("List1"), 2);
    QCOMPARE(List("List2")->count(), 3);
    QCOMPARE(feedback.messages.size(), size_t{1});
}

void MainWindowTest::readOnlyDataIsReportedAtCloseAndTheWindowStillCloses()
{
    WriteDataSet(folder->Path(), SmallCountry(), 1, 0);
    const std::string before = ReadFile(folder->PathOf("fuken.dat"));
    PermissionsApply permissions;
    // Where permission bits are not enforced, the read-only setup would prove nothing, so the test
    // is skipped.
    if (!permissions.Active())
        QSKIP("file permissions cannot be made to apply here");
    ::chmod(folder->PathOf("fuken.dat").c_str(), 0444);
    Start();
    ClickRow(List("List1"), 2);
    QVERIFY(window->close());
    QCOMPARE(feedback.messages.size(), size_t{1});
    QVERIFY(feedback.messages[0].text.find("fuken.dat") != std::string::npos);
    QVERIFY(ReadFile(folder->PathOf("fuken.dat")) == before);
}

void MainWindowTest::windowIsPlacedAtTheTopLeftInItsTwipsSize()
{
    WriteDataSet(folder->Path(), SmallCountry());
    Start();
    // QTRY_COMPARE retries until its timeout, since the frame position may settle only after the
    // window is shown.
    QTRY_COMPARE(window->frameGeometry().topLeft(), QPoint(0, 0));
    const int perPixel = window->TwipsPerPixelX();
    // Twips convert to pixels rounded to the nearest pixel; at 15 twips per pixel the width is
    // (5880 + 7) / 15 = 392 and the height (6100 + 7) / 15 = 407.
    QCOMPARE(window->frameGeometry().width(), (5880 + perPixel / 2) / perPixel);
    QCOMPARE(window->frameGeometry().height(), (6100 + perPixel / 2) / perPixel);
    // At 15 twips per pixel Frame2 sits at (3807 / 15, 587 / 15), that is (253, 39).
    QCOMPARE(Find<QGroupBox>("Frame2")->pos(),
             QPoint((3800 + perPixel / 2) / perPixel, (580 + perPixel / 2) / perPixel));
    QVERIFY(Find<QPushButton>("Command1")->hasFocus());
}

void MainWindowTest::optionButtonsSwapTheFormatFrames()
{
    WriteDataSet(folder->Path(), SmallCountry());
    Start();
    Find<QRadioButton>("Option2")->click();
    QVERIFY(Find<QGroupBox>("Frame5")->isVisible());
    QVERIFY(!Find<QGroupBox>("Frame2")->isVisible());
    QCOMPARE(Find<QGroupBox>("Frame5")->geometry(), Find<QGroupBox>("Frame2")->geometry());
    Find<QRadioButton>("Option1")->click();
    QVERIFY(!Find<QGroupBox>("Frame5")->isVisible());
    QVERIFY(Find<QGroupBox>("Frame2")->isVisible());
}

void MainWindowTest::tabOrderAndListFont()
{
    WriteDataSet(folder->Path(), SmallCountry());
    Start();
    QStringList order;
    // The walk starts at Command1 and follows the focus chain until seven tab-focusable widgets
    // are collected, skipping Qt's internal widgets whose names start with qt_; the loop has no
    // other stop, so fewer than seven such widgets would keep it going round the chain.
    for (QWidget* w = Find<QPushButton>("Command1"); order.size() < 7; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && !w->objectName().startsWith(QStringLiteral("qt_")))
            order << w->objectName();
    QCOMPARE(order, (QStringList{QStringLiteral("Command1"), QStringLiteral("Text1"), QStringLiteral("Command2"),
                                 QStringLiteral("Command4"), QStringLiteral("List3"), QStringLiteral("List2"),
                                 QStringLiteral("List1")}));
    // Rows padded to equal byte widths line up only in a font where a full-width character is
    // two half-width ones wide.
    const QFontMetrics metrics(List("List3")->font());
    QCOMPARE(metrics.horizontalAdvance(QStringLiteral("東")), 2 * metrics.horizontalAdvance(QStringLiteral("1")));
    // The list font must also be 12 points.
    QCOMPARE(List("List3")->font().pointSize(), 12);
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
